#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The analytics service's naming rules, as the debug build checks every event against them.

// The length of UTF-8 text in UTF-16 code units, as the service counts it; a malformed byte
// counts as one unit (it would become one replacement character).
size_t Utf16Length(std::string_view utf8);

// The longest prefix of the text that is at most `units` UTF-16 code units long, cut only
// between code points; a malformed byte counts as one unit, as in Utf16Length.
std::string Utf16Prefix(std::string_view utf8, size_t units);

// A Latin letter followed by at least one word character (a Unicode letter, combining mark,
// decimal digit or connector punctuation such as '_'), and nothing else.
bool IsValidEventName(std::string_view utf8);

// The reports for one event, in the order they are checked: a name over 40 units, a text
// value over 100 units, a name with characters the service refuses. Empty parameter names
// and values are not checked.
std::vector<std::string> EventNameProblems(const std::string& eventName, const std::string& paramName,
                                           const std::string& value);
