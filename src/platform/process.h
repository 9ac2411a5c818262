// Starting a program and testing a file, the two shell services the About box needs. A command
// line is never given to a command interpreter: it is a program and its arguments, nothing else,
// so no text from the registry can run commands of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/export.h"

namespace bv {

// The words of a command line. Blanks (spaces and tabs) separate words; double quotes group
// blanks into a word and are dropped, and inside quotes "" stands for one quote. An unclosed
// quote runs to the end of the line. Every other character, the backslash included, is itself.
BV_EXPORT std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The word in quotes, so that SplitCommandLine gives it back whole.
BV_EXPORT std::string QuoteArgument(const std::string& word);

// Starts the first word of the command line as a program with the other words as its
// arguments, detached from us; true when it started. A blank line starts nothing.
BV_EXPORT bool StartProgram(const std::string& commandLine);

// True when a regular file (or a link to one) exists at the path and is not hidden, that is its
// name does not start with '.'. This platform has no system-file attribute to test.
BV_EXPORT bool IsOrdinaryFile(const std::string& path);

// The folder joined with a file name. The designed platform's paths use backslashes; a folder
// written that way keeps them, any other is joined with '/', the separator here.
BV_EXPORT std::string AppendFileName(const std::string& folder, const std::string& name);

}  // namespace bv
