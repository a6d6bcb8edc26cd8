#pragma once
// Temporary folders for the network tests: a program folder holding the standard skin and the
// points icon, and a web folder holding a skin made of copies of the standard skin's files.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

namespace pw::test {

inline std::string assetsDir() {
    return PW_ASSETS_DIR;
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
    std::string path() const { return dir_.path().toStdString(); }

  private:
    QTemporaryDir dir_;
};

// The files the local server hands out; "skin" holds a web skin.
class WebDir {
  public:
    WebDir() { copyStandardSkin(path() + "/skin"); }
    std::string path() const { return dir_.path().toStdString(); }
    QString qpath() const { return dir_.path(); }
    void write(const std::string& relative, const QByteArray& content) const {
        QFile f(QString::fromStdString(path() + "/" + relative));
        if (f.open(QIODevice::WriteOnly)) f.write(content);
    }

  private:
    QTemporaryDir dir_;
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
