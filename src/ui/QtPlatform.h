#pragma once
// The platform seam on the desktop: Qt message boxes and file dialogs, the browser, sound,
// the network client and the local wall clock. Sound and network come from the services
// module, loaded on first use (OnlineServices.h).
#include "app/Platform.h"
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QLibrary;

namespace pw::ui {

class OnlineServices;

class QtPlatform : public Platform {
  public:
    // moduleFolder holds modules/planwerk-services.so; by default the executable's folder.
    explicit QtPlatform(QString moduleFolder = {});
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // The window the dialogs belong to, or the one of its windows the user is in; without one
    // they go to the active window.
    void setDialogParent(QWidget* parent) { parent_ = parent; }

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
    DateTime now() override;
    DateTime nowUtc() override;
    void processEvents() override;
    void cancelDownloads() override;

    // The services module, loaded on the first call; nullptr when it cannot be loaded (then
    // sounds are the system's beep and downloads fail).
    OnlineServices* services();

  private:
    QWidget* dialogParent() const;

    QPointer<QWidget> parent_;
    QString moduleFolder_;
    std::unique_ptr<QLibrary> module_;
    std::unique_ptr<OnlineServices> services_;
    bool moduleTried_ = false;
};

// "(*.pwf) PlanWerk Save-Files|*.pwf" as Qt writes a filter: "PlanWerk Save-Files (*.pwf)".
QString qtFileFilter(const std::string& filter);

} // namespace pw::ui
