// The campaign's tests: the Game on the real file devices, XML documents
// read and written through the game's file system, and files written into
// the scratch folder by the test.
#pragma once

#include "game/GameFilesFixture.h"

#include "Game/campaign/ECampaign.h"
#include "baselib/xml/XmlFileAccess.h"

#include <string>

namespace campaign_test {

class CampaignFixture : public game_test::GameFilesFixture {
 protected:
  void SetUp() override {
    GameFilesFixture::SetUp();
    previousAccess = XmlSetFileAccess(&XmlFileSystemAccess());
  }
  void TearDown() override {
    XmlSetFileAccess(previousAccess);
    BLGetFileSettings().mod = "";
    GameFilesFixture::TearDown();
  }
  // The file at rel below the program folder, and its URL.
  std::string Put(const std::string& rel, const std::string& text) {
    dir.Write(rel, text);
    return "local:" + dir.Host(rel);
  }
  void UseMod(const char* name) { BLGetFileSettings().mod = name; }

  XmlFileAccess* previousAccess = nullptr;
};

}  // namespace campaign_test
