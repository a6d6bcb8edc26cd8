/*
 * Appends a record to calls for each box, dialog, sound or network request, then answers it from
 * the queues and hooks its owner has filled. Nothing waits or reaches the outside by itself, so a
 * run depends on the script alone.
 */
#include "app/RecordingPlatform.h"

namespace pw {

void RecordingPlatform::message(const std::string& text, const std::string& title, MsgIcon icon) {
    message(text, title, icon, std::string());
}

void RecordingPlatform::message(const std::string& text, const std::string& title, MsgIcon icon,
                                const std::string& details) {
    calls.push_back({"message", text, title, icon, details});
    // The hook gets a reference into calls, valid until the next recorded call grows the vector; a
    // hook that keeps the record has to copy it.
    if (onMessage) onMessage(calls.back());
}

bool RecordingPlatform::askYesNo(const std::string& text, const std::string& title, MsgIcon icon) {
    calls.push_back({"question", text, title, icon});
    // An answer is used up by its question: the queue {true, false} gives Yes, No, and No from
    // then on.
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

std::string RecordingPlatform::chooseOpenFile(const std::string& folder, const std::string& filter) {
    calls.push_back({"open", folder, filter});
    // Open and save dialogs draw on the same queue, so the names must stand in the order in which
    // the dialogs come.
    if (fileNames.empty()) return {};
    std::string f = fileNames.front();
    fileNames.pop_front();
    return f;
}

std::string RecordingPlatform::chooseSaveFile(const std::string& folder, const std::string& filter) {
    calls.push_back({"save", folder, filter});
    if (fileNames.empty()) return {};
    std::string f = fileNames.front();
    fileNames.pop_front();
    return f;
}

void RecordingPlatform::openUrl(const std::string& url) {
    calls.push_back({"url", url, {}});
}
void RecordingPlatform::playSound(const std::string& wavPath) {
    calls.push_back({"sound", wavPath, {}});
}
void RecordingPlatform::beep() {
    calls.push_back({"beep", {}, {}});
}

void RecordingPlatform::download(const std::string& url, const std::string& localPath) {
    calls.push_back({"download", url, localPath});
    if (onDownload) onDownload(url, localPath);
}

std::optional<std::string> RecordingPlatform::fetchText(const std::string& url) {
    calls.push_back({"fetch", url, {}});
    return onFetch ? onFetch(url) : std::nullopt;
}

std::vector<RecordedCall> RecordingPlatform::of(const std::string& kind) const {
    std::vector<RecordedCall> out;
    for (const auto& c : calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

} // namespace pw
