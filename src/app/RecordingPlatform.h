#pragma once
// A platform without a user: it records every call, answers questions from a script (No when
// the script is empty) and reads a clock that only moves when told. Used by the headless
// runner and the tests.
#include "app/Platform.h"
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace pw {

struct RecordedCall {
    std::string kind; // "message", "question", "open", "save", "url", "sound", "beep", "download", "fetch"
    std::string text;
    std::string title;
    MsgIcon icon = MsgIcon::None;
    std::string details; // a message's cause, when it has one
};

class RecordingPlatform : public Platform {
  public:
    void message(const std::string& text, const std::string& title, MsgIcon icon) override;
    void message(const std::string& text, const std::string& title, MsgIcon icon,
                 const std::string& details) override;
    bool askYesNo(const std::string& text, const std::string& title, MsgIcon icon) override;
    std::string chooseOpenFile(const std::string& folder, const std::string& filter) override;
    std::string chooseSaveFile(const std::string& folder, const std::string& filter) override;
    void openUrl(const std::string& url) override;
    void playSound(const std::string& wavPath) override;
    void beep() override;
    void download(const std::string& url, const std::string& localPath) override;
    std::optional<std::string> fetchText(const std::string& url) override;
    DateTime now() override { return clock; }
    DateTime nowUtc() override { return utcClock; }

    // Calls of one kind, in order.
    std::vector<RecordedCall> of(const std::string& kind) const;

    std::vector<RecordedCall> calls;
    std::deque<bool> answers;          // Yes/No answers, in order
    std::deque<std::string> fileNames; // answers of the file dialogs
    DateTime clock{};
    DateTime utcClock{};
    // Optional stand-ins for the network; without them downloads fail and fetches find nothing.
    std::function<void(const std::string&, const std::string&)> onDownload;
    std::function<std::optional<std::string>(const std::string&)> onFetch;
    // Called for every message, e.g. to print it as it happens.
    std::function<void(const RecordedCall&)> onMessage;
};

} // namespace pw
