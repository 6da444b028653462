// The scene's registries: camera locations and transitions, entry and exit
// points, message groups, map-screen data and traffic-light groups.
#include "world/scene/EScene.h"

void EScene::ClearRegistries() {}
