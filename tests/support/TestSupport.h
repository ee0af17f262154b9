#pragma once
// Shared helpers of the unit and game tests: temporary folders, a copy of the game's data that
// a test may change, and the game booted on the headless app.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/app/HeadlessApp.h"

namespace TestSupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::string& label = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // Writes a text file (making folders as needed) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path;
};

// Options of a headless app on these folders with its store in memory (no file is written).
Engine::HeadlessApp::Options HeadlessOptions(const std::filesystem::path& dataDir, const std::filesystem::path& userDir);

// The first object of that name, depth-first over the scene's roots, hidden ones included
// (the scene's own Find skips inactive objects, and tests look at hidden panels).
Engine::Object* FindIncludingInactive(const Engine::Scene& scene, std::string_view name);

// A finger's tap on the middle of a UI object: pressed, released (the click), and the tick that
// enters the state the click set.
void TapUi(Engine::HeadlessApp& app, const Engine::Object& object);
// A finger on the object (a car) a little above its origin, dragged by `drag` pixels over two
// frames and lifted, then four frames for the swipe to start.
void SwipeOnScreen(Engine::HeadlessApp& app, const Engine::Object& car, Engine::Vec2 drag);

// A stand-in hazard of that tag ("Obstacle": a halted cone cart, "ExtraRoadCar") where the object
// stands now, its box reaching into a car or the ambulance there.
Engine::Object* PlaceHazard(Engine::Scene& scene, const std::string& tag, const Engine::Object& at);

// Messages name files by their real path; this writes a data folder's path in them as "data",
// so that tests read alike whatever folder a copy of the data is in.
std::string AsInData(std::string message, const std::filesystem::path& dataFolder);

// The game's own data folder.
std::filesystem::path GameDataFolder();
// Where tests leave their pictures: screenshots/ of the build folder (made on first use).
std::filesystem::path ScreenshotPath(const std::string& fileName);

// A headless app on a copy of the game's data and an empty user folder. Its registry knows the
// stand-in car (see StandInCars); only the board tests write the stand-ins' templates into the copy.
class GameWorld {
public:
    GameWorld();
    // Changes a data file of the copy (before Boot).
    void WriteData(const std::string& resourceName, const std::string& json) const;
    // Makes the campaign this one level (before Boot): a board of one area, "Levels/<name>_Board"
    // (slots 2.4 x 3.4 apart unless `area` says otherwise; `area` holds at least the rows), and
    // its data "Levels/<name>_Level": red Level1 fill, the rows from the back one free of random
    // cars, 0 or no empty slots, 10 moves, unless `level` says otherwise.
    void UseOneAreaLevel(const std::string& name, const nlohmann::json& area, const nlohmann::json& level) const;
    // Makes the campaign this one level (before Boot): a board of one or two areas, each a list
    // of rows (the second at (0, 0, 40)), the ambulance at the first area's "A", `lastArea`'s
    // fields added to the last area; no random car behind the front line, `moves` moves.
    void UseAreasLevel(const std::string& name, const std::vector<std::vector<std::string>>& areas, int moves,
                       const nlohmann::json& lastArea) const;
    // Starts a fresh app on the copy, keeping the user folder (so a second Boot is a relaunch).
    Engine::HeadlessApp& StartApp();
    // StartApp, then brings the game scene up.
    Engine::HeadlessApp& Boot();
    // Ends the app (writing its store), as quitting the game does.
    void Quit() { app.reset(); }

    Engine::HeadlessApp& App() { return *app; }
    const std::filesystem::path& UserFolder() const { return user.Path(); }
    const std::filesystem::path& DataFolder() const { return dataFolder; }

private:
    TempFolder data{"data"};
    // Named "data" as the game's own is, so that messages read alike: ".../data/Levels/...".
    std::filesystem::path dataFolder = data.Path() / "data";
    TempFolder user{"user"};
    std::unique_ptr<Engine::HeadlessApp> app;
};

}  // namespace TestSupport
