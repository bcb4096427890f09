// screen_runner SCRIPT OUT_DIR [SIZE]
//
// Runs one screen script: the local test game server with a scenario, the real
// client headless on the virtual clock with the script, then copies the
// script's screenshots into OUT_DIR as <screen>-<state>.png (the screen is the
// script's file name without ".script"; the state is the screenshot's name).
// A script with a "# sizes:" line runs at one of its sizes, given as SIZE: the
// client gets "--size SIZE" and the shots are <screen>-<SIZE>-<state>.png.
// Exits non-zero when the client does (a failed step), times out, leaves a
// screenshot unwritten, asks for a picture the art step did not draw, or the
// server saw a faulty request; the client's log is printed then.
//
// Comment lines at the top of a script set up the run:
//   # scenario: tests/scenarios/other.json   (default tests/scenarios/desktop.json)
//   # api: down                              the API address is a loopback port nobody serves
//   # api: silent                            a loopback port that takes requests and never answers
//   # client: --area=global --size 1024x768  more client options
//   # sizes: 1280x720 1600x720 1024x768     the window sizes it runs at, one test each
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../integration/ClientProcess.h"
#include "../support/ClientStart.h"

namespace fs = std::filesystem;

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

struct Setup {
    std::string scenario = "tests/scenarios/desktop.json";
    bool apiDown = false;
    bool apiSilent = false;
    std::vector<std::string> clientArgs;
    std::vector<std::string> sizes;
    std::string error;
};

// The "# key: value" lines before the first step.
Setup readSetup(const std::string& script) {
    Setup s;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty()) continue;
        if (line[0] != '#') break;
        std::string body = trim(line.substr(1));
        size_t colon = body.find(':');
        if (colon == std::string::npos) continue;
        std::string key = trim(body.substr(0, colon)), value = trim(body.substr(colon + 1));
        if (key == "scenario") {
            s.scenario = value;
        } else if (key == "api") {
            if (value == "silent") {
                s.apiSilent = true;
            } else {
                if (value != "down") s.error = "api: only 'down' or 'silent' is known, not '" + value + "'";
                s.apiDown = true;
            }
        } else if (key == "client") {
            std::istringstream words(value);
            for (std::string w; words >> w;) s.clientArgs.push_back(w);
        } else if (key == "sizes") {
            std::istringstream words(value);
            for (std::string w; words >> w;) s.sizes.push_back(w);
            if (s.sizes.empty()) s.error = "sizes: no size given";
        }
    }
    return s;
}

// Relative screenshot names become files in `shots`; line numbers stay.
std::string placeShots(const std::string& script, const std::string& shots, std::vector<std::string>& names) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::string t = trim(line);
        if (t.rfind("screenshot", 0) == 0 && t.size() > 10 && (t[10] == ' ' || t[10] == '\t')) {
            std::string name = trim(t.substr(10));
            if (!name.empty() && name[0] != '/') {
                if (fs::path(name).extension() != ".png") name += ".png";
                names.push_back(name);
                line = "screenshot " + shots + name;
            }
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: screen_runner SCRIPT OUT_DIR [SIZE]\n";
        return 2;
    }
    const fs::path scriptPath = argv[1];
    const std::string size = argc == 4 ? argv[3] : "";
    const std::string screen = scriptPath.stem().string() + (size.empty() ? "" : "-" + size);
    const fs::path outDir = argv[2];
    std::ifstream f(scriptPath);
    if (!f) {
        std::cerr << "cannot read " << scriptPath << "\n";
        return 2;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string script = ss.str();

    Setup setup = readSetup(script);
    if (setup.error.empty() && setup.sizes.empty() != size.empty())
        setup.error =
            size.empty() ? "the script runs at its sizes: give one of them" : "the script has no '# sizes:' line";
    if (setup.error.empty() && !size.empty() &&
        std::find(setup.sizes.begin(), setup.sizes.end(), size) == setup.sizes.end())
        setup.error = "size " + size + " is not one of the script's sizes";
    if (!setup.error.empty()) {
        std::cerr << scriptPath.string() << ": " << setup.error << "\n";
        return 2;
    }
    if (!size.empty()) {
        setup.clientArgs.push_back("--size");
        setup.clientArgs.push_back(size);
    }
    std::string err;
    auto scenario = itest::loadSourceScenario(setup.scenario, &err);
    if (!scenario) {
        std::cerr << "scenario " << setup.scenario << ": " << err << "\n";
        return 2;
    }
    auto server = itest::startServer(std::move(*scenario));
    if (!server) {
        std::cerr << "the test server did not start\n";
        return 1;
    }

    const std::string dir = itest::makeTempDir(("screen_" + screen).c_str());
    if (dir.empty()) {
        std::cerr << "no temporary directory\n";
        return 1;
    }
    const std::string shots = dir + "shots/";
    fs::create_directories(shots);
    std::vector<std::string> names;
    const std::string placed = placeShots(script, shots, names);

    using Api = itest::ApiAddress::Kind;
    const itest::ApiAddress api(setup.apiSilent ? Api::Silent : setup.apiDown ? Api::Down : Api::Served, server.get());
    std::vector<std::string> args = {api.arg()};
    // Player pictures from the test server too, never from the internet.
    if (server) args.push_back("--avatar-site=http://127.0.0.1:" + std::to_string(server->ports().http));
    args.insert(args.end(), setup.clientArgs.begin(), setup.clientArgs.end());
    itest::ClientRun run = itest::runClient(dir, placed, args);
    server->stop();

    bool ok = !run.timedOut && run.exitCode == 0;
    std::vector<std::string> problems;
    if (run.timedOut) {
        problems.push_back("the client did not end in time (a script needs a last 'quit')");
    } else if (run.exitCode != 0) {
        problems.push_back("the client exited with " + std::to_string(run.exitCode));
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    for (const std::string& name : names) {
        const fs::path from = shots + name;
        if (!fs::exists(from)) {
            if (ok) problems.push_back("screenshot not written: " + name);
            ok = false;
            continue;
        }
        const fs::path to = outDir / (screen + "-" + name);
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            problems.push_back("cannot write " + to.string() + ": " + ec.message());
            ok = false;
        } else {
            std::cout << "screenshot " << to.string() << "\n";
        }
    }
    // A picture a screen asks for and the art step did not draw would show as a
    // blank box: a fault of the art, not a passing screen.
    {
        std::istringstream lines(run.log);
        const std::string mark = "image not found: ";
        for (std::string line; std::getline(lines, line);) {
            if (const auto at = line.find(mark); at != std::string::npos) {
                problems.push_back("picture not drawn: " + line.substr(at + mark.size()));
                ok = false;
            }
        }
    }
    for (const std::string& e : server->errors()) {
        problems.push_back("test server: " + e);
        ok = false;
    }
    if (!ok) {
        std::cerr << run.log << "\n";
        for (const std::string& p : problems) std::cerr << screen << ": " << p << "\n";
        std::cerr << "kept " << dir << "\n";
        return 1;
    }
    fs::remove_all(dir, ec);
    std::cout << screen << ": " << names.size() << " screenshots\n";
    return 0;
}
