/*
 * Scans a command line in two states, inside and outside quotes, and hands the words to Qt as a
 * program and a separate argument list. QuoteArgument reverses that scan for one word, so both
 * must keep the same quote rules. The file helpers stand apart from this.
 */
#include "platform/process.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace bv {

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty(), so that a bare "" still yields an empty word.
    bool isInWord = false;
    bool isQuoted = false;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (isQuoted) {
            if (c != '"') {
                word += c;
            } else if (i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
                word += '"';
                ++i;
            } else {
                isQuoted = false;
            }
        } else if (c == ' ' || c == '\t') {
            if (isInWord) {
                words.push_back(std::move(word));
                word.clear();
                isInWord = false;
            }
        } else {
            isInWord = true;
            // A quote may open mid-word: a"b c"d gives the single word ab cd.
            if (c == '"') {
                isQuoted = true;
            } else {
                word += c;
            }
        }
    }
    if (isInWord) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string QuoteArgument(const std::string& word)
{
    std::string quoted = "\"";
    for (const char c : word) {
        quoted += c;
        // Doubled so the scan does not end the word here: a"b becomes "a""b".
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

bool StartProgram(const std::string& commandLine)
{
    const std::vector<std::string> words = SplitCommandLine(commandLine);
    // A line starting with "" has words, but an empty program name.
    if (words.empty() || words.front().empty()) {
        return false;
    }
    QStringList arguments;
    for (size_t i = 1; i < words.size(); ++i) {
        arguments << QString::fromStdString(words[i]);
    }
    return QProcess::startDetached(QString::fromStdString(words.front()), arguments);
}

bool IsOrdinaryFile(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    const QFileInfo info(QString::fromStdString(path));
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

std::string AppendFileName(const std::string& folder, const std::string& name)
{
    // One backslash anywhere in the folder decides; a folder with no separator gets '/'.
    const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
    return folder + separator + name;
}

}  // namespace bv
