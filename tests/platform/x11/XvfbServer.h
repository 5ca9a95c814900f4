#pragma once

// A private X server for tests: Xvfb on a free display number, plus client programs started on it.
// Everything started here is stopped by the destructor, also when a test fails.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quill::testing {

class XvfbServer {
public:
    static bool available() { return access("/usr/bin/Xvfb", X_OK) == 0; }

    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Tries display numbers 150...199; false when none could be started.
    bool start(const std::string& screen = "1280x800x24") {
        // Start at a different number per process, so tests running side by side rarely race.
        const int first = int(getpid() % 50);
        for (int i = 0; i < 50; ++i) {
            const int n = 150 + (first + i) % 50;
            if (exists("/tmp/.X" + std::to_string(n) + "-lock") || exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                continue;
            }
            if (startOn(n, screen)) return true;
        }
        return false;
    }

    // Stops the server and starts a fresh one on the same number, as after a server restart: every
    // client connection breaks. False when another test took the number in between.
    bool restart() {
        const int number = number_;
        stopServer();
        return startOn(number);
    }

    // Starts the server on a given number again (after stopServer()); false when it does not come up.
    bool startOn(int number, const std::string& screen = "1280x800x24") {
        std::string name = ":" + std::to_string(number);
        pid_t pid = spawn({"/usr/bin/Xvfb", name, "-nolisten", "tcp", "-noreset", "-screen", "0", screen}, false);
        if (pid <= 0) return false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;  // display taken meanwhile
            // The lock must be ours: another test may have won this number a moment earlier.
            if (lockOwner(number) != pid) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            xcb_connection_t* c = xcb_connect(name.c_str(), nullptr);
            bool up = !xcb_connection_has_error(c);
            xcb_disconnect(c);
            if (up) {
                server_ = pid;
                number_ = number;
                display_ = name;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        terminate(pid);
        return false;
    }

    const std::string& display() const { return display_; }

    // What the clients wrote to standard error so far.
    std::string clientLog() const {
        std::string text;
        if (FILE* f = std::fopen((privateHome_ + "/clients.log").c_str(), "r")) {
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }
    int number() const { return number_; }

    // Starts a client program on this server; it is stopped with the server.
    pid_t run(const std::vector<std::string>& argv) {
        pid_t pid = spawn(argv, true);
        if (pid > 0) clients_.push_back(pid);
        return pid;
    }

    // True once the client has ended (it is then forgotten); never blocks.
    bool reapIfExited(pid_t pid) {
        for (auto it = clients_.begin(); it != clients_.end(); ++it) {
            if (*it != pid) continue;
            int status = 0;
            pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == 0) return false;
            clients_.erase(it);
            return true;
        }
        return true;
    }

    // Waits for a client to end by itself; false (and the client stopped) after timeoutMs.
    bool waitClient(pid_t pid, int timeoutMs = 5000) {
        for (int waited = 0; waited < timeoutMs; waited += 5) {
            if (reapIfExited(pid)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        stopClient(pid);
        return false;
    }

    void stopClient(pid_t pid) {
        for (auto it = clients_.begin(); it != clients_.end(); ++it) {
            if (*it == pid) {
                terminate(pid);
                clients_.erase(it);
                return;
            }
        }
    }

    void stopServer() {
        for (auto it = clients_.rbegin(); it != clients_.rend(); ++it) terminate(*it);
        clients_.clear();
        if (server_ > 0) terminate(server_);
        server_ = -1;
    }

    void stop() {
        stopServer();
        if (!privateHome_.empty()) {
            std::string cmd = "rm -rf '" + privateHome_ + "'";
            [[maybe_unused]] int rc = std::system(cmd.c_str());
            privateHome_.clear();
        }
    }

private:
    static bool exists(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }

    static pid_t lockOwner(int number) {
        FILE* f = std::fopen(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), "r");
        if (!f) return -1;
        long owner = -1;
        if (std::fscanf(f, "%ld", &owner) != 1) owner = -1;
        std::fclose(f);
        return pid_t(owner);
    }

    static void terminate(pid_t pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) != 0) return;  // ended, or not ours to wait for
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }

    pid_t spawn(const std::vector<std::string>& argv, bool client) {
        if (client && privateHome_.empty()) {
            char dir[] = "/tmp/quill-xvfb-XXXXXX";
            if (mkdtemp(dir)) privateHome_ = dir;
        }
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
                entry.rfind("XDG_CACHE_HOME=", 0) == 0 || entry.rfind("XDG_DATA_HOME=", 0) == 0) {
                continue;
            }
            env.push_back(entry);
        }
        if (client) {
            env.push_back("DISPLAY=" + display_);
            // Window managers write caches and sessions: keep them out of the user's home.
            env.push_back("XDG_CONFIG_HOME=" + privateHome_);
            env.push_back("XDG_CACHE_HOME=" + privateHome_);
            env.push_back("XDG_DATA_HOME=" + privateHome_);
        }
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Clients' complaints are kept for a failing test to show.
        std::string errors = client ? privateHome_ + "/clients.log" : "/dev/null";
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        pid_t pid = -1;
        int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    pid_t server_ = -1;
    int number_ = -1;
    std::string display_;
    std::string privateHome_;
    std::vector<pid_t> clients_;
};

}  // namespace quill::testing
