#pragma once
// The network tests' folders, made with the one temporary-folder helper: a program folder
// holding the standard skin and the points icon, and a web folder holding a skin made of copies
// of the standard skin's files.
#include "support/TempDir.h"
#include <QByteArray>
#include <QFile>
#include <QString>
#include <filesystem>
#include <string>

namespace pw::test {

inline std::string assetsDir() {
    return PW_ASSETS_DIR;
}

inline QString qpath(const TempDir& dir) {
    return QString::fromStdString(dir.path().string());
}

inline void copyStandardSkin(const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    std::filesystem::copy(assetsDir() + "/img/skins/standard", to, std::filesystem::copy_options::recursive);
}

// A program folder below the system's temporary folder, removed at the end.
class ProgramDir {
  public:
    ProgramDir() {
        copyStandardSkin(path() + "/img/skins/standard");
        std::filesystem::copy_file(assetsDir() + "/img/summe.gif", path() + "/img/summe.gif");
    }
    std::string path() const { return dir_.path().string(); }

  private:
    TempDir dir_;
};

// The files the local server hands out; "skin" holds a web skin.
class WebDir {
  public:
    WebDir() { copyStandardSkin(path() + "/skin"); }
    std::string path() const { return dir_.path().string(); }
    QString qpath() const { return test::qpath(dir_); }
    void write(const std::string& relative, const QByteArray& content) const {
        dir_.write(relative, content.toStdString());
    }

  private:
    TempDir dir_;
};

inline QByteArray readAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace pw::test
