// What the writers of make_role_models share: the generated vehicles and
// their parts are closed boxes (eight corners and twelve triangles each,
// wound outwards, of the material "paint") in the model's own axes (x
// forward, z up).
#pragma once

#include "GltfWriter.h"

#include <filesystem>
#include <vector>

struct ModelBox {
  float low[3];
  float high[3];
};

// A model of one box, written as <name>.o3o with one node of the name.
struct NamedModelBox {
  const char* name;
  ModelBox box;
};

// Makes the folder and its parents; prints why and answers false when it
// cannot.
bool MakeModelFolder(const std::filesystem::path& folder);
// A node of the name holding the boxes' mesh (not hung anywhere yet); with
// skinned every corner follows joint 0 alone.
int AddBoxNode(GltfWriter& writer, const char* name, const std::vector<ModelBox>& boxes,
               bool skinned = false);
// A file whose one root node of the name holds the boxes.
bool WriteBoxModel(const std::filesystem::path& file, const char* name,
                   const std::vector<ModelBox>& boxes);
// Each box as <folder>/<name>.o3o, the folder made first.
bool WriteBoxModels(const std::filesystem::path& folder, const std::vector<NamedModelBox>& boxes);
