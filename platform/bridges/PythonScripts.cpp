/*
 * Turns a function name of the form module.function into the path of a readable Python file in the
 * scripts folder, and shortens script text for reports. Resolution first splits and checks the
 * name, then builds the path, follows its links and tests the target. Each failed step fills the
 * caller's message and returns an empty path; on success the message is left untouched. No state
 * is kept, so every call looks at the disk afresh.
 */
#include "platform/bridges/PythonScripts.h"

#include "platform/dravune/DravunePaths.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace tessaro {

QString GetPythonScriptsFolder()
{
    return GetUserDataFolder() + QStringLiteral("/scripts");
}

// ASCII only: a byte of a multi-byte UTF-8 character fails. A digit passes except in first place,
// so "a1" is accepted and "1a" is not.
bool IsPythonIdentifier(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text.GetAt(i);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

bool ParsePythonFunctionName(const CString& name, CString& module, CString& function)
{
    const int dot = name.Find('.');
    if (dot < 0)
        return false;
    const CString first = name.Left(dot);
    // Splits at the first dot, so "a.b.c" gives "a" and "b.c", and the second part fails on its
    // dot. The outputs are written only once both parts pass.
    const CString second = name.Mid(dot + 1);
    if (!IsPythonIdentifier(first) || !IsPythonIdentifier(second))
        return false;
    module = first;
    function = second;
    return true;
}

QString ResolvePythonFunctionModule(const CString& functionName, const QString& scriptsFolder,
                                    CString& message)
{
    CString module;
    CString function;
    if (!ParsePythonFunctionName(functionName, module, function)) {
        message.Format("\"%s\" is no Python function name of the form module.function (the module "
                       "being a file module.py in %s).",
                       functionName.GetString(),
                       QDir::toNativeSeparators(scriptsFolder).toUtf8().constData());
        return {};
    }
    const QString path = scriptsFolder + QLatin1Char('/') + module.toQString() + QStringLiteral(".py");
    const QByteArray shown = QDir::toNativeSeparators(path).toUtf8();
    // Empty for a missing file or a dangling link.
    const QString resolved = QFileInfo(path).canonicalFilePath(); // follows every link
    struct stat info = {};
    if (resolved.isEmpty() || ::stat(QFile::encodeName(resolved).constData(), &info) != 0) {
        message.Format("The Python module %s of the function \"%s\" does not exist.", shown.constData(),
                       functionName.GetString());
        return {};
    }
    // A folder named like a module, or a pipe, on which opening could block, stops here.
    if (!S_ISREG(info.st_mode)) {
        message.Format("The Python module %s of the function \"%s\" is no regular file.", shown.constData(),
                       functionName.GetString());
        return {};
    }
    if (::access(QFile::encodeName(resolved).constData(), R_OK) != 0) {
        message.Format("The Python module %s of the function \"%s\" cannot be read.", shown.constData(),
                       functionName.GetString());
        return {};
    }
    return resolved;
}

CString ShortenToFirstLine(const CString& text)
{
    const std::string whole(text.GetString());
    const std::size_t end = whole.find_first_of("\r\n");
    if (end == std::string::npos)
        return text;
    // "a\nb" becomes "a ..."; a lone trailing line break also adds the dots.
    return CString(whole.substr(0, end) + " ...");
}

} // namespace tessaro
