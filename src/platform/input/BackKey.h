#pragma once
// The phone's back key (Esc in the window, the page's back arrow, the input
// script's {"back": true}). What it does depends on what is on the screen, so
// the scripts that know say so: each one that can take the key adds a handler
// while it is enabled (or while its panel shows) and removes it after. A
// press asks the handlers in order of their rank, lowest first, and within a
// rank the newest first; the first that returns true has taken the key. With
// none taking it the caller decides (the window quits, as the game did before
// anything took the key).
//
// Ranks: a prompt over everything (kPrompt), then an open panel (kPanel), then
// the scene's own exit (kSceneExit, and kSceneFallback for a scene controller
// that only exits where nothing else of the scene does), and the last question
// before quitting (kQuit). A handler may add or remove handlers while it runs.
//
// The game asks to be closed with RequestQuit(); the window's loop reads
// QuitRequested() once a frame. Both belong to the current engine.
#include <functional>
#include <string>

namespace platform {

class BackKey {
  public:
    static constexpr int kPrompt = 0;
    static constexpr int kPanel = 10;
    static constexpr int kSceneExit = 20;
    static constexpr int kSceneFallback = 25;
    static constexpr int kQuit = 30;

    // True: the handler took the key.
    using Handler = std::function<bool()>;

    // Adds `handler` at `rank`; `name` shows on the trace when it takes the
    // key. Returns a token (above 0) for Remove.
    static int Add(int rank, std::string name, Handler handler);
    // Removes the handler of `token`; 0 or an unknown token does nothing.
    static void Remove(int token);

    // Presses the back key: traced as `input.back` {by} (the taking
    // handler's name, null when none took it). True when one took it.
    static bool Press();

    // The game asks to be closed (the player confirmed); traced `app.quit`.
    static void RequestQuit();
    static bool QuitRequested();
};

// A script's one handler: Add replaces the one it held, Clear removes it.
// Scripts clear it when disabled.
class BackKeyHandle {
  public:
    void Add(int rank, std::string name, BackKey::Handler handler) {
        Clear();
        token_ = BackKey::Add(rank, std::move(name), std::move(handler));
    }
    void Clear() {
        BackKey::Remove(token_);
        token_ = 0;
    }
    bool Held() const { return token_ != 0; }

  private:
    int token_ = 0;
};

}  // namespace platform
