// dsmplay run on a pseudo-terminal of a given size, and the screen it draws read back as text:
// a small model of the terminal that follows what the player writes (cursor moves, clears,
// the alternate screen, styles skipped), and notes any write past the right edge.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

class PtyScreen {
  public:
    PtyScreen(int width, int height, const std::vector<std::string>& args)
        : width_(width), height_(height) {
        winsize size{};
        size.ws_col = uint16_t(width);
        size.ws_row = uint16_t(height);
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            unsetenv("NO_COLOR");
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(DSMPLAY_EXECUTABLE));
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execv(DSMPLAY_EXECUTABLE, argv.data());
            _exit(127);
        }
        clear();
    }
    ~PtyScreen() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
    }

    // Reads what the program writes for `seconds`.
    void read_for(double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0) {  // the program has gone: the time passes all the same
                    std::this_thread::sleep_until(until);
                    return;
                }
                feed(std::string_view(buffer, size_t(n)));
            }
        }
    }
    // Reads until `text` shows on the screen, at most `seconds`.
    bool wait_for(const std::string& text, double seconds = 10) {
        for (double waited = 0; waited < seconds; waited += 0.05) {
            if (screen_text().find(text) != std::string::npos) {
                return true;
            }
            read_for(0.05);
        }
        return false;
    }
    void press(std::string_view keys) { (void)!write(master_, keys.data(), keys.size()); }
    // Resizes the terminal, as a window does: the program gets SIGWINCH. The model's screen
    // starts empty at the new size, and its note of writes past the edge afresh.
    void resize(int width, int height) {
        read_for(0.05);  // what was written for the old size
        width_ = width;
        height_ = height;
        winsize size{};
        size.ws_col = uint16_t(width);
        size.ws_row = uint16_t(height);
        ioctl(master_, TIOCSWINSZ, &size);
        wrote_past_edge = false;
        row_ = std::min(row_, height_ - 1);
        column_ = std::min(column_, width_ - 1);
        // A frame drawn for the old size may still be on its way: what lies past the new edge
        // counts only once the program has cleared the screen for the new size.
        redrawn_ = false;
        clear();
    }
    void signal(int number) { kill(pid_, number); }

    // Waits for the program's end (reading what it writes) and gives its exit status.
    int exit_status(double seconds = 10) {
        for (double waited = 0; waited < seconds; waited += 0.05) {
            int status = 0;
            read_for(0.05);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                read_for(0.1);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return -1;
    }

    std::string row(int r) const { return rows_[size_t(r)]; }  // the glyphs of a row
    std::string screen_text() const {
        std::string text;
        for (const std::string& r : rows_) {
            text += r + "\n";
        }
        return text;
    }
    // The pty's settings now (those the program left once it ended).
    termios settings() const {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }

    bool alternate = false;  // the alternate screen is up
    bool cursor_hidden = false;
    bool wrote_past_edge = false;
    std::string main_text;  // what was written on the main screen, in order

  private:
    void clear() {
        rows_.assign(size_t(height_), std::string());
        cells_.assign(size_t(height_), std::vector<std::string>(size_t(width_), " "));
        refresh();
    }
    void refresh() {
        for (size_t r = 0; r < rows_.size(); ++r) {
            std::string text;
            for (const std::string& c : cells_[r]) {
                text += c;
            }
            rows_[r] = text;
        }
    }

    void feed(std::string_view bytes) {
        pending_ += bytes;
        size_t i = 0;
        while (i < pending_.size()) {
            const char c = pending_[i];
            if (c == '\x1b') {
                if (i + 1 >= pending_.size()) {
                    break;
                }
                if (pending_[i + 1] != '[') {
                    i += 2;
                    continue;
                }
                size_t j = i + 2;
                while (j < pending_.size() && !(pending_[j] >= 0x40 && pending_[j] <= 0x7E)) {
                    ++j;
                }
                if (j >= pending_.size()) {
                    break;
                }
                control(pending_.substr(i + 2, j - i - 2), pending_[j]);
                i = j + 1;
                continue;
            }
            // One character, in UTF-8.
            size_t length = 1;
            if ((uint8_t(c) & 0xE0) == 0xC0) {
                length = 2;
            } else if ((uint8_t(c) & 0xF0) == 0xE0) {
                length = 3;
            } else if ((uint8_t(c) & 0xF8) == 0xF0) {
                length = 4;
            }
            if (i + length > pending_.size()) {
                break;
            }
            text(pending_.substr(i, length));
            i += length;
        }
        pending_.erase(0, i);
        refresh();
    }

    void text(const std::string& glyph) {
        if (!alternate) {
            main_text += glyph;
            return;
        }
        if (glyph == "\r") {
            column_ = 0;
        } else if (glyph == "\n") {
            row_ = std::min(row_ + 1, height_ - 1);
        } else if (column_ >= width_ || row_ >= height_) {
            wrote_past_edge = wrote_past_edge || redrawn_;
        } else {
            cells_[size_t(row_)][size_t(column_++)] = glyph;
        }
    }

    void control(const std::string& params, char final) {
        if (final == 'H') {
            const size_t semicolon = params.find(';');
            row_ = params.empty() ? 0 : std::max(0, std::stoi(params) - 1);
            column_ = semicolon == std::string::npos
                          ? 0
                          : std::max(0, std::stoi(params.substr(semicolon + 1)) - 1);
        } else if (final == 'J') {
            redrawn_ = true;
            clear();
        } else if ((final == 'h' || final == 'l') && params == "?1049") {
            alternate = final == 'h';
            clear();
        } else if ((final == 'h' || final == 'l') && params == "?25") {
            cursor_hidden = final == 'l';
        }
    }

    int width_;
    int height_;
    pid_t pid_ = -1;
    int master_ = -1;
    bool exited_ = false;
    int row_ = 0;
    int column_ = 0;
    bool redrawn_ = true;  // the program has cleared the screen since the last resize
    std::string pending_;
    std::vector<std::vector<std::string>> cells_;
    std::vector<std::string> rows_;
};
