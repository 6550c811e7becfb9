#pragma once

#include <string_view>

// How the doll and display interfaces answer an operation an implementation does not
// support: an error naming the implementation and the operation; the caller then does
// nothing and answers none.
void ReportNotSupported(std::string_view implementation, std::string_view operation);
