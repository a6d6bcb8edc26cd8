#pragma once
// The icon of a message box; the box itself is the platform's.
namespace pw {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };

} // namespace pw
