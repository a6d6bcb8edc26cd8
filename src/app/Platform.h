#pragma once
// Everything that reaches the user or the outside world goes through this seam: message
// boxes, questions, file dialogs, the browser, sound, downloads and the clock. The desktop
// implements it with Qt; tests and the headless runner answer and record the calls.
#include "util/DateTime.h"
#include "util/Message.h"
#include <optional>
#include <string>

namespace pw {

class Platform {
  public:
    virtual ~Platform() = default;

    // A message box with an OK button; the text is shown as plain text.
    virtual void message(const std::string& text, const std::string& title, MsgIcon icon) = 0;
    // The same box with the cause below its text, as the box's details (the text stays as the
    // program has always written it).
    virtual void message(const std::string& text, const std::string& title, MsgIcon icon,
                         const std::string& details) {
        message(details.empty() ? text : text + "\n\n" + details, title, icon);
    }
    // A Yes/No message box; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& title, MsgIcon icon) = 0;
    // File dialogs with one filter ("(*.pwf) PlanWerk Save-Files|*.pwf"), opening in folder.
    // An empty name means cancelled.
    virtual std::string chooseOpenFile(const std::string& folder, const std::string& filter) = 0;
    virtual std::string chooseSaveFile(const std::string& folder, const std::string& filter) = 0;
    // Opens an address in the user's web browser; failures are not reported.
    virtual void openUrl(const std::string& url) = 0;
    // Starts playing a WAV file asynchronously, cutting off a sound still playing; when the file
    // cannot be played the system's default sound is given instead.
    virtual void playSound(const std::string& wavPath) = 0;
    virtual void beep() = 0;
    // Downloads url to localPath (only ever a fixed path the program names). A failed download
    // leaves no file there.
    virtual void download(const std::string& url, const std::string& localPath) = 0;
    // The text found at url, or nullopt when it cannot be fetched.
    virtual std::optional<std::string> fetchText(const std::string& url) = 0;
    // The local wall clock.
    virtual DateTime now() = 0;
    // The UTC clock, for the time stamps of files meant for other programs (calendar files).
    virtual DateTime nowUtc() = 0;
    // Lets pending window events run during a long operation (the web skin download).
    virtual void processEvents() {}
    // Ends the download in flight at once (it fails as any failed download does): the user
    // cancelled the web skin, or the window is closing.
    virtual void cancelDownloads() {}
};

} // namespace pw
