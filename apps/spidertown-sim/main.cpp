// spidertown-sim: runs a scene headless with a fixed clock and prints what
// happened as JSON lines: one per log line, the label texts if asked, then
// the stored preferences (always the last line).
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

#include "content/game_scenes.h"
#include "content/headless_systems.h"
#include "platform/engine/engine.h"
#include "platform/ui/label.h"
#include "script_player.h"
#include "sim_options.h"
#include "sim_script.h"

namespace {

constexpr int kBadArguments = 2;
constexpr int kUnknownScene = 3;

// The stored float's shortest decimal form, so 0.211f prints as 0.211.
double shortestDecimal(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc{}) return f;
    return std::strtod(std::string(buf, end).c_str(), nullptr);
}

nlohmann::json prefsAsJson(st::PreferenceStore& prefs) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& e : prefs.entries()) {
        switch (e.type) {
            case st::PrefType::Int: out[e.key] = e.intValue; break;
            case st::PrefType::Float: out[e.key] = shortestDecimal(e.floatValue); break;
            case st::PrefType::String: out[e.key] = e.stringValue; break;
        }
    }
    return out;
}

void printLogLines(const st::Log& log, std::size_t& printed) {
    const auto& lines = log.lines();
    for (; printed < lines.size(); ++printed) {
        const auto& l = lines[printed];
        nlohmann::json j = {{"t", l.gameTime}, {"frame", l.frame}, {"log", l.text}};
        if (l.level != st::LogLevel::Info) j["level"] = st::toString(l.level);
        std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
}

// Every label of the running scenes, shown or not, by object path.
nlohmann::json labelsAsJson(st::Engine& engine) {
    nlohmann::json out = nlohmann::json::object();
    for (st::Scene* scene : {&engine.activeScene(), &engine.keptScene()})
        for (st::GameObject* o : scene->objects())
            for (st::Label* l : o->getComponents<st::Label>())
                if (!out.contains(o->path())) out[o->path()] = l->text();
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    st::sim::SimOptions opt;
    std::vector<std::string> sets;
    CLI::App app{"Runs a Spider Town scene headless and prints its log and preferences as JSON lines"};
    app.add_option("--scene", opt.scene, "scene to run")->required();
    app.add_option("--seconds", opt.seconds, "seconds to run")
        ->required()
        ->check(CLI::Validator(
            [](std::string& v) {
                char* end = nullptr;
                double d = std::strtod(v.c_str(), &end);
                return (v.empty() || *end || !(d >= 0)) ? "must be a number of seconds, 0 or more" : "";
            },
            "SECONDS"));
    app.add_option("--seed", opt.seed, "seed of the random draws");
    app.add_option("--prefs", opt.prefsPath, "preference store file (default: in memory)");
    app.add_option("--set", sets, "preset a preference: KEY=i:1, KEY=f:0.5 or KEY=s:text");
    app.add_option("--fps", opt.fps, "simulated frames per second")->check(CLI::Range(1.0, 10000.0));
    bool dumpLabels = false;
    app.add_flag("--dump-labels", dumpLabels, "print the text of every label at the end");
    std::string scriptPath;
    app.add_option("--script", scriptPath, "input script: lines 'SECONDS key NAME', 'SECONDS axis forward|turn VALUE', 'SECONDS tap NAME'");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "spidertown-sim: " << e.what() << "\n";
        return kBadArguments;
    }
    for (const auto& s : sets) {
        std::string error;
        auto preset = st::sim::parsePreset(s, error);
        if (!preset) {
            std::cerr << "spidertown-sim: " << error << "\n";
            return kBadArguments;
        }
        opt.presets.push_back(*preset);
    }

    std::vector<st::sim::ScriptCommand> script;
    if (!scriptPath.empty()) {
        std::string error;
        auto loaded = st::sim::loadScript(scriptPath, error);
        if (!loaded) {
            std::cerr << "spidertown-sim: " << error << "\n";
            return kBadArguments;
        }
        script = std::move(*loaded);
    }

    st::EngineConfig config;
    config.seed = opt.seed;
    config.prefsPath = opt.prefsPath;
    config.echoLog = false;
    config.fixedFramesPerSecond = opt.fps;
    st::Engine engine(std::move(config));
    st::installHeadlessSystems(engine);
    st::registerGameScenes(engine);
    if (!engine.hasScene(opt.scene)) {
        std::cerr << "spidertown-sim: unknown scene '" << opt.scene << "'; known:";
        for (const auto& n : engine.sceneRegistry().names()) std::cerr << " '" << n << "'";
        std::cerr << "\n";
        return kUnknownScene;
    }
    for (const auto& p : opt.presets) {
        switch (p.type) {
            case st::PrefType::Int: engine.prefs().setInt(p.key, p.intValue); break;
            case st::PrefType::Float: engine.prefs().setFloat(p.key, p.floatValue); break;
            case st::PrefType::String: engine.prefs().setString(p.key, p.stringValue); break;
        }
    }

    std::size_t printed = 0;
    st::sim::ScriptPlayer player(std::move(script));
    engine.loadScene(opt.scene);
    const double end = engine.time().unscaledTime + opt.seconds - 1e-9;
    // Unscaled time, so a paused game still comes to an end.
    while (engine.time().unscaledTime < end && !engine.quitRequested()) {
        player.applyDue(engine, engine.time().unscaledTime);
        engine.frame();
        printLogLines(engine.log(), printed);
    }
    printLogLines(engine.log(), printed);
    if (dumpLabels)
        std::cout << nlohmann::json{{"labels", labelsAsJson(engine)}}.dump(-1, ' ', false,
                                                                       nlohmann::json::error_handler_t::replace)
                  << '\n';
    engine.prefs().flush();
    std::cout << nlohmann::json{{"prefs", prefsAsJson(engine.prefs())}}.dump() << std::endl;
    return 0;
}
