// A round over real UDP: a real room service, a room this test makes with a
// short round, and three headless games that find it in their lobby, join
// the battle, play and, when the round is over, all go back to the menu.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "multiplayer/room/room_properties.h"
#include "platform/net/enet_transport.h"
#include "platform/net/room_session.h"

namespace st::test {
namespace {

namespace fs = std::filesystem;

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A program of ours run as its own process, its output going to a file.
class Child {
public:
    Child(const std::vector<std::string>& argv, fs::path output) : output_(std::move(output)) {
        pid_ = ::fork();
        if (pid_ == 0) {
            int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    std::string output() const {
        std::ifstream in(output_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The exit code once it has ended by itself within `ms`, else -1.
    int waitForExit(double ms) {
        const double until = wallMs() + ms;
        while (!exited_ && wallMs() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return exited_ ? code_ : -1;
    }
    void interrupt() {
        if (pid_ > 0 && !exited_) ::kill(pid_, SIGINT);
    }

private:
    fs::path output_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int code_ = -1;
};

// What one headless game printed: its scenes in order and its log.
struct SimOutput {
    std::vector<std::string> scenes;
    std::vector<std::string> log;
    bool logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string roundOver() const {
        for (const auto& l : log)
            if (l.rfind("round over: ", 0) == 0) return l.substr(12);
        return {};
    }
};

SimOutput readSim(const std::string& text) {
    SimOutput out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) continue;
        if (j.contains("scene")) out.scenes.push_back(j["scene"]);
        if (j.contains("log")) out.log.push_back(j["log"]);
    }
    return out;
}

class UdpRound : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("udp-round-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        roomd_ = std::make_unique<Child>(std::vector<std::string>{ROOMD_BINARY, "--port", "0"},
                                         dir_ / "roomd.txt");
        const double until = wallMs() + 10000;
        std::smatch m;
        const std::regex listening("listening on [0-9.]+:([0-9]+)");
        while (wallMs() < until) {
            const std::string text = roomd_->output();
            if (std::regex_search(text, m, listening)) {
                port_ = static_cast<std::uint16_t>(std::stoi(m[1]));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_NE(port_, 0) << roomd_->output();
    }
    void TearDown() override {
        sims_.clear();
        roomd_.reset();
        fs::remove_all(dir_);
    }

    Child& startSim(const std::string& player, const std::string& script, double seconds) {
        const fs::path scriptFile = dir_ / (player + ".script");
        std::ofstream(scriptFile) << script;
        sims_.push_back(std::make_unique<Child>(
            std::vector<std::string>{SIM_BINARY, "--scene", "menu", "--seconds", std::to_string(seconds),
                                     "--server", "127.0.0.1:" + std::to_string(port_), "--player", player,
                                     "--script", scriptFile.string(), "--seed",
                                     std::to_string(sims_.size() + 5)},
            dir_ / (player + ".txt")));
        return *sims_.back();
    }

    fs::path dir_;
    std::unique_ptr<Child> roomd_;
    std::uint16_t port_ = 0;
    std::vector<std::unique_ptr<Child>> sims_;
};

TEST_F(UdpRound, ThreeHeadlessGamesMeetPlayAShortRoundAndAllReturnToTheMenu) {
    constexpr int kRoundSeconds = 16;
    RoomSessionEvents quiet;
    RoomSession host(
        {}, [this] { return std::make_unique<EnetTransport>("127.0.0.1", port_, 3000, 5000); }, wallMs,
        quiet);
    host.setPlayerName("Referee");
    auto pumpUntil = [&](const std::function<bool()>& done, double ms) {
        const double until = wallMs() + ms;
        while (wallMs() < until) {
            host.update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    };
    host.connect("0.9");
    ASSERT_TRUE(pumpUntil([&] { return host.inLobby(); }, 5000));

    // Each game: multiplayer, a town (the lobby opens), the room's join button
    // once the room is listed, then in the level the battle's join button; it
    // runs and attacks, then stands still so that the scores have settled
    // when the round ends.
    const std::string script =
        "0.3 tap MULTIPLAYER\n"
        "2.6 tap Level1\n"
        "2.6 waitfor DUEL TOWN\n"
        "2.6 tap JOIN\n"
        "2.6 waitfor LEAVE ROOM\n"
        "2.7 tap JOIN\n"
        "8.0 axis forward 1\n"
        "9.0 key Space\n"
        "10.5 axis turn 0.6\n"
        "11.5 key Space\n"
        "12.5 axis turn 0\n"
        "13.0 axis forward 0\n";
    const double seconds = kRoundSeconds + 16;
    const std::vector<std::string> names{"Anna", "Bert", "Cleo"};
    for (const std::string& player : names) startSim(player, script, seconds);
    // The room is made once the three are in the lobby, so a slow start costs no playing time.
    ASSERT_TRUE(pumpUntil([&] { return host.playersOnline() >= 4; }, 15000)) << sims_[0]->output();

    // The room the lobby would make, with a short round that starts now and a
    // referee who watches it as a spectator ranked below every player.
    RoomOptions o;
    o.maxPlayers = 4;
    o.playerTtlMs = 5000;
    o.properties = {{room::kMapName, NetValue("Hra")},
                    {room::kRoundDuration, NetValue(kRoundSeconds)},
                    {room::kGameMode, NetValue(room::kFreeForAll)}};
    o.listedProperties = {room::kMapName};
    host.createRoom("DUEL TOWN", o);
    ASSERT_TRUE(pumpUntil([&] { return host.inRoom(); }, 5000));
    const double roundEndsAt = wallMs() + kRoundSeconds * 1000.0;
    host.setRoomProperties({{room::kRefTime, NetValue(static_cast<float>(host.serverTime()))}});
    host.setRoomProperties({{room::kTeam1Score, 0}});
    host.setRoomProperties({{room::kTeam2Score, 0}});
    host.setLocalPlayerProperties({{room::kTeamName, room::kSpectators}});
    host.setLocalPlayerProperties({{room::kKills, -1}});
    host.setRoomScene("Hra");

    // All three in the room and in the battle.
    auto inBattle = [&](const RoomPlayer& p) {
        return propertyString(p.properties(), room::kTeamName) == std::string(room::kTeamA);
    };
    ASSERT_TRUE(pumpUntil(
        [&] {
            int fighting = 0;
            for (const RoomPlayer& p : host.players()) fighting += inBattle(p);
            return fighting == 3;
        },
        (kRoundSeconds - 2) * 1000.0))
        << sims_[0]->output();
    // The scores just before the end: the winner is the one who scored most.
    pumpUntil([] { return false; }, roundEndsAt - 300 - wallMs());
    std::map<std::string, int> kills;
    for (const RoomPlayer& p : host.players())
        if (p.name() != "Referee") kills[p.name()] = propertyInt(p.properties(), room::kKills).value_or(0);
    ASSERT_EQ(kills.size(), 3u);
    int most = 0;
    for (const auto& [name, k] : kills) most = std::max(most, k);

    // The referee stays until every game is back in the menu; each is then
    // stopped (SIGINT ends a run with its last lines).
    auto backInMenu = [](const SimOutput& out) {
        return out.scenes.size() >= 2 && out.scenes.back() == "menu";
    };
    pumpUntil(
        [&] {
            for (auto& sim : sims_)
                if (!backInMenu(readSim(sim->output()))) return false;
            return true;
        },
        (seconds + 5) * 1000.0);
    std::map<std::string, SimOutput> outputs;
    const double until = wallMs() + 15000;
    for (std::size_t i = 0; i < sims_.size(); ++i) {
        const std::string& name = names[i];
        sims_[i]->interrupt();
        EXPECT_EQ(sims_[i]->waitForExit(until - wallMs()), 128 + SIGINT) << name;
        outputs[name] = readSim(sims_[i]->output());
    }
    const std::string winnerText = outputs["Anna"].roundOver();
    std::smatch winner;
    ASSERT_TRUE(
        std::regex_match(winnerText, winner, std::regex("(Anna|Bert|Cleo) is Winner\\.\\.\\. Restarting")))
        << winnerText;
    EXPECT_EQ(kills[winner[1]], most) << winnerText;
    for (auto& [name, out] : outputs) {
        EXPECT_EQ(out.roundOver(), winnerText) << name << " saw another end";
        ASSERT_GE(out.scenes.size(), 2u) << name << sims_[0]->output();
        EXPECT_EQ(out.scenes[out.scenes.size() - 2], "Hra") << name;
        EXPECT_EQ(out.scenes.back(), "menu") << name;
        EXPECT_TRUE(out.logged("joined room DUEL TOWN")) << name;
        EXPECT_TRUE(out.logged("connection to the room service lost")) << name;
        EXPECT_FALSE(out.logged("still waiting for")) << name;
    }
}

}  // namespace
}  // namespace st::test
