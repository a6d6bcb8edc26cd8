#pragma once
// Texts cross between the session (UTF-8 std::string) and Qt (QString) only here.
#include <QString>
#include <string>

namespace pw::ui {

inline QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline QString qs(const char* s) {
    return QString::fromUtf8(s);
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}

} // namespace pw::ui
