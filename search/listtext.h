#pragma once
// How a field of the search result reads in the list.
#include "data/value.h"

#include <string>

// Appends the field's list text to out: texts as they are, integers in
// decimal, reals by the general conversion (conv::DoubleToText's text, made
// without its formatted printing), Null as nothing.
void AppendListText(const Value& v, std::string& out);
