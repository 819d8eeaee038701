#pragma once

// A sound server of the test's own: Debian's PulseAudio with one null sink ("rec", 2 channels
// of float at 48 kHz) and its socket in a temporary folder, with a home and runtime folder of
// its own; and a recorder of that sink's monitor (parec) into a file of raw float samples.

#include "tests/support/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mirelo::test::sound {

//! A program started with extra environment variables and its standard output in a file,
//! ended (SIGINT, then SIGKILL when it does not go) when the object goes away.
class Spawned {
public:
    Spawned(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& output, const std::string& errors) {
        std::vector<std::string> environment = env;
        for (char** e = environ; *e; ++e) {
            environment.emplace_back(*e);
        }
        std::vector<char*> argv;
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : environment) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            _pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Spawned() { stop(); }

    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;

    bool running() {
        if (_pid <= 0) {
            return false;
        }
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            return false;
        }
        return true;
    }

    //! Asks the program to end and waits for it (up to 10 s, then kills it).
    void stop() {
        if (_pid <= 0) {
            return;
        }
        kill(_pid, SIGINT);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (waitpid(_pid, &status, WNOHANG) != _pid) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(_pid, SIGKILL);
                waitpid(_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        _pid = -1;
    }

private:
    pid_t _pid = -1;
};

inline std::string readText(const std::string& fileName) {
    std::ifstream f(fileName);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

//! The server; `ready()` tells whether it answers. The variables that point this process's
//! sound clients (SDL's PulseAudio driver) at it are set by `useInThisProcess()`.
class SoundServer {
public:
    SoundServer() {
        const auto run = _dir / "run";
        std::filesystem::create_directories(run);
        std::filesystem::create_directories(_dir / "home");
        chmod(run.c_str(), 0700);
        _socket = (_dir / "native").string();
        {
            std::ofstream config(_dir / "server.pa");
            config << "load-module module-null-sink sink_name=rec rate=48000 channels=2 "
                      "format=float32le\n"
                   << "set-default-sink rec\n"
                   << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << _socket
                   << "\n";
        }
        {
            std::ofstream client(_dir / "client.conf");
            client << "autospawn = no\n";
        }
        _env = {"HOME=" + (_dir / "home").string(),
                "XDG_RUNTIME_DIR=" + run.string(),
                "XDG_CONFIG_HOME=" + (_dir / "home" / ".config").string(),
                "PULSE_RUNTIME_PATH=" + run.string(),
                "PULSE_SERVER=unix:" + _socket,
                "PULSE_CLIENTCONFIG=" + (_dir / "client.conf").string()};
        _server = std::make_unique<Spawned>(
            std::vector<std::string>{"pulseaudio", "-n", "-F", (_dir / "server.pa").string(),
                                     "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                     "--use-pid-file=no", "--log-target=stderr",
                                     "--log-level=debug", "--log-time=1"},
            _env, (_dir / "server.out").string(), (_dir / "server.log").string());
        // Ready once it answers; a loaded machine may take seconds to start it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline && _server->running()) {
            if (0 == mirelo::test::run("PULSE_SERVER=unix:" + _socket +
                                       " PULSE_CLIENTCONFIG=" + (_dir / "client.conf").string() +
                                       " pactl info >/dev/null 2>&1")) {
                _ready = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    bool ready() const { return _ready; }
    //! The server's address, as PULSE_SERVER takes it.
    std::string address() const { return "unix:" + _socket; }
    std::string log() const { return readText((_dir / "server.log").string()); }
    //! The log's lines about streams that ran dry, with the seconds since the server started:
    //! each stream shows one as it starts and one as it ends; one in between ("Implicit
    //! underrun", then "end of underrun" once samples came again) is silence the server played
    //! while the stream's client was late, and all the sound after it comes that much later.
    std::string underruns() const {
        std::string out;
        std::istringstream lines(log());
        for (std::string line; std::getline(lines, line);) {
            if (line.find("underrun") != std::string::npos) {
                out += line + "\n";
            }
        }
        return out;
    }

    //! SDL's PulseAudio driver, connecting to this server.
    void useInThisProcess() const {
        for (const auto& e : _env) {
            const auto equals = e.find('=');
            const std::string name = e.substr(0, equals);
            if ("PULSE_SERVER" == name || "PULSE_CLIENTCONFIG" == name) {
                setenv(name.c_str(), e.substr(equals + 1).c_str(), 1);
            }
        }
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    }

    //! Records the sink's monitor until the object goes away or `stop()`.
    class Recording {
    public:
        Recording(const SoundServer& server, const std::string& fileName)
            : _fileName(fileName) {
            _recorder = std::make_unique<Spawned>(
                std::vector<std::string>{"parec", "--device=rec.monitor", "--format=float32le",
                                         "--rate=48000", "--channels=2", "--latency-msec=20",
                                         "--raw"},
                server._env, fileName, fileName + ".log");
        }

        //! Waits until the recorder delivers samples (it is connected and running).
        bool waitStarted() {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < deadline && _recorder->running()) {
                std::error_code error;
                if (std::filesystem::file_size(_fileName, error) > 0 && !error) {
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return false;
        }

        //! Ends the recording and gives its samples (interleaved stereo).
        std::vector<float> stop() {
            _recorder->stop();
            std::ifstream f(_fileName, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(f)),
                                          std::istreambuf_iterator<char>());
            std::vector<float> out(bytes.size() / sizeof(float) / 2 * 2);
            std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
            return out;
        }

    private:
        std::string _fileName;
        std::unique_ptr<Spawned> _recorder;
    };

private:
    mirelo::test::TempDir _dir;
    std::string _socket;
    std::vector<std::string> _env;
    std::unique_ptr<Spawned> _server;
    bool _ready = false;
};

} // namespace mirelo::test::sound
