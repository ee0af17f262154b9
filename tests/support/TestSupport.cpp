/*
 * Gives tests their folders, input gestures and a private, editable copy of the game's data to
 * boot from. A GameWorld copies the data when it is made; a test then changes the copy through
 * WriteData or one of the level builders, and Boot starts an app on it and brings up the game. The
 * level builders write a board, a level and a settings file that lists just that level, so they
 * have to run before Boot. Starting again replaces the app but keeps both folders, which is how a
 * relaunch is played out.
 */
#include "support/TestSupport.h"

#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/PatrolObstacle.h"
#include "core/GameBoot.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "support/StandInCars.h"

namespace TestSupport {

TempFolder::TempFolder(const std::string& label) {
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    // Draws another random number while the name is taken, so tests running side by side don't
    // pick up a folder that already exists.
    do {
        path = base / ("siren-grid-" + label + "-" + std::to_string(device()));
    } while (std::filesystem::exists(path));
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code form reports a failed removal there instead of throwing, which would end the
    // program from a destructor.
    std::filesystem::remove_all(path, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& relative, const std::string& text) const {
    const auto file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed before its path is returned.
    // Binary mode keeps line ends as given.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

Engine::HeadlessApp::Options HeadlessOptions(const std::filesystem::path& dataDir, const std::filesystem::path& userDir) {
    Engine::HeadlessApp::Options options;
    options.dataDir = dataDir;
    options.userDir = userDir;
    options.prefsBackend = std::make_unique<Engine::MemoryPrefsBackend>();
    return options;
}

void TapUi(Engine::HeadlessApp& app, const Engine::Object& object) {
    // The object needs a RectTransform, as the result is used without a check.
    const Engine::Vec2 at = object.GetComponent<Engine::RectTransform>()->ScreenRect().Center();
    app.Headless().Press(at);
    app.Headless().Release(at);
    app.Step(3);
}

void SwipeOnScreen(Engine::HeadlessApp& app, const Engine::Object& car, Engine::Vec2 drag) {
    const Engine::Vec3 world = car.GetTransform().Position() + Engine::Vec3(0, 0.6f, 0);
    // Needs a main camera in the scene, so the game has to be up before a swipe.
    const Engine::Vec2 at(Engine::Camera::Main()->WorldToScreenPoint(world));
    auto& headless = app.Headless();
    headless.Press(at);
    // The drag goes through its halfway point: a drag of (80, 0) moves to 40 and then 80 pixels
    // right of the start, and lifts there.
    headless.Move(at + drag * 0.5f);
    headless.Move(at + drag);
    headless.Release(at + drag);
    app.Step(4);
}

Engine::Object* PlaceHazard(Engine::Scene& scene, const std::string& tag, const Engine::Object& at) {
    Engine::Object* object = scene.CreateObject(tag);
    object->SetTag(tag);
    // Half the box's height of 1, so that the box stands on the object's origin rather than being
    // sunk halfway below it.
    object->GetTransform().SetPosition(at.GetTransform().Position() + Engine::Vec3(0, 0.5f, 0));
    object->AddComponent<Engine::BoxCollider>()->SetSize({0.8f, 1, 0.8f});
    if (tag == "Obstacle") object->AddComponent<GAME::Scripts::PatrolObstacle>()->canMove = false;
    return object;
}

std::string AsInData(std::string message, const std::filesystem::path& dataFolder) {
    const std::string folder = dataFolder.generic_string();
    // Searching on from 4 characters later steps over the "data" just put in. With the folder
    // "/tmp/x/data", "/tmp/x/data/Levels/A.json" becomes "data/Levels/A.json". An empty folder is
    // ruled out because it would match at every position.
    for (size_t at = message.find(folder); !folder.empty() && at != std::string::npos; at = message.find(folder, at + 4))
        message.replace(at, folder.size(), "data");
    return message;
}

std::filesystem::path GameDataFolder() { return SG_DATA_DIR; }

std::filesystem::path ScreenshotPath(const std::string& fileName) {
    const std::filesystem::path folder = SG_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    return folder / fileName;
}

// The members are set up before this body runs, so the parent folder already exists and the copy
// creates "data" inside it. The app is declared last and therefore destroyed first, while its
// folders are still there.
GameWorld::GameWorld() {
    std::filesystem::copy(GameDataFolder(), dataFolder, std::filesystem::copy_options::recursive);
}

void GameWorld::WriteData(const std::string& resourceName, const std::string& json) const {
    data.Write("data/" + resourceName + ".json", json);
}

void GameWorld::UseOneAreaLevel(const std::string& name, const nlohmann::json& area, const nlohmann::json& level) const {
    using Json = nlohmann::json;
    Json areaData = {{"spaceColumn", 2.4}, {"spaceRow", 3.4}};
    // The test's fields win over the defaults. A merge patch replaces arrays whole and removes a
    // key whose patch value is null.
    areaData.merge_patch(area);
    // Read after the merge, since the rows come from the caller; at() throws if they are missing.
    // Five rows give 4, the index of the last one.
    const int backRow = static_cast<int>(areaData.at("rows").size()) - 1;
    const Json board = {{"name", name},
                        {"components", {{{"type", "LevelSenario"}}, {{"type", "BoardLayout"}, {"areas", {areaData}}}}}};
    Json levelData = {{"levelNameType", "Id"},        {"levelName", name},          {"prefab", "Levels/" + name + "_Board"},
                      {"usableColors", {"Red"}},      {"usableTypes", {"Level1"}},  {"yCoordsSafeAreaStart", backRow},
                      {"minSpaceCount", {0, 1}},      {"maxMoveCount", 10}};
    levelData.merge_patch(level);
    WriteData("Levels/" + name + "_Board", board.dump());
    WriteData("Levels/" + name + "_Level", levelData.dump());
    WriteData("Level Settings", Json{{"Levels", {"Levels/" + name + "_Level"}}}.dump());
}

void GameWorld::UseAreasLevel(const std::string& name, const std::vector<std::vector<std::string>>& areas, int moves,
                              const nlohmann::json& lastArea) const {
    using Json = nlohmann::json;
    Json list = Json::array();
    for (size_t i = 0; i < areas.size(); ++i) {
        Json area = {{"rows", areas[i]}, {"spaceColumn", 2.4}, {"spaceRow", 3.4}};
        // Every area after the first gets this same origin, so a third would lie on top of the
        // second.
        if (i > 0) area["origin"] = {0, 0, 40};
        list.push_back(area);
    }
    // Unlike merge_patch, update replaces a top-level field whole, nested objects included. The
    // list must not be empty, and with a single area that area is the one changed.
    list.back().update(lastArea);
    // Cells are words split by spaces, x counting words and y rows: an "A" as the second word of
    // the third row gives (1, 2). Without an "A" the start stays at (0, 0); with several, the last
    // one counts.
    Engine::Vec2i start{0, 0};
    for (size_t y = 0; y < areas.front().size(); ++y) {
        std::istringstream cells(areas.front()[y]);
        std::string cell;
        for (int x = 0; cells >> cell; ++x)
            if (cell == "A") start = {x, static_cast<int>(y)};
    }
    const Json board = {{"name", name},
                        {"components", {{{"type", "LevelSenario"}}, {{"type", "BoardLayout"}, {"areas", list}}}}};
    const Json level = {{"levelNameType", "Id"},         {"levelName", name},
                        {"prefab", "Levels/" + name + "_Board"}, {"usableColors", {"Red"}},
                        {"usableTypes", {"Level1"}},     {"emergencyCarStartPoint", {start.x, start.y}},
                        {"yCoordsSafeAreaStart", 0},     {"minSpaceCount", {0, 1}},
                        {"maxMoveCount", moves}};
    WriteData("Levels/" + name + "_Board", board.dump());
    WriteData("Levels/" + name + "_Level", level.dump());
    WriteData("Level Settings", Json{{"Levels", {"Levels/" + name + "_Level"}}}.dump());
}

Engine::HeadlessApp& GameWorld::StartApp() {
    // The old app has to be gone, its store written, before the new one opens the same user
    // folder. No memory backend is set here, as that would lose the store between runs.
    app.reset();
    Engine::HeadlessApp::Options options;
    options.dataDir = dataFolder;
    options.userDir = user.Path();
    app = std::make_unique<Engine::HeadlessApp>(std::move(options));
    // Has to come before Boot loads the scene, since templates in the copy may name this
    // component.
    StandInCars::Register(app->GetRegistry());
    return *app;
}

Engine::HeadlessApp& GameWorld::Boot() {
    StartApp();
    Quillmoor::Core::BootGame(*app);
    return *app;
}

Engine::Object* FindIncludingInactive(const Engine::Scene& scene, std::string_view name) {
    // A lambda can't call itself by name, so it is handed itself as the first argument. A parent
    // is checked before its children, and the first match ends the search.
    auto visit = [&](auto& self, Engine::Object& object) -> Engine::Object* {
        if (object.GetName() == name) return &object;
        for (const auto& child : object.Children())
            if (Engine::Object* found = self(self, *child)) return found;
        return nullptr;
    };
    for (const auto& root : scene.Roots())
        if (Engine::Object* found = visit(visit, *root)) return found;
    return nullptr;
}

}  // namespace TestSupport
