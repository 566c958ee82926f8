#include "platform/ostrel/CTableFile.h"

#include "platform/dravune/AtomicFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

namespace tessaro {

namespace {

QString ToQ(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

CString FromQ(const QString& text)
{
    return CString(text.toUtf8().constData());
}

} // namespace

bool CTableFile::WriteTo(const CString& path, CString& error) const
{
    const QString target = ToQ(path);
    QString reason;
    if (!AtomicFile::TryWriteAll(target, GetText().toUtf8(), &reason, AtomicFile::Folder::MustExist)) {
        error = FromQ(QStringLiteral("Cannot write the file %1: %2").arg(target, reason));
        return false;
    }
    return true;
}

QString CTableFileText::GetText() const
{
    QString text;
    for (const std::vector<CString>& row : m_rows) {
        QStringList cells;
        for (const CString& cell : row) {
            QString value = ToQ(cell);
            value.replace(QLatin1Char('\t'), QLatin1Char(' '));
            value.replace(QLatin1Char('\r'), QLatin1Char(' '));
            value.replace(QLatin1Char('\n'), QLatin1Char(' '));
            cells << value;
        }
        text += cells.join(QLatin1Char('\t'));
        text += QLatin1Char('\n');
    }
    return text;
}

bool CTableFileClipText::Copy(CString& error) const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        error = CString("The clipboard is not available.");
        return false;
    }
    clipboard->setText(GetText());
    return true;
}

CTableFileCsv::CTableFileCsv()
    : m_separator(QLocale().decimalPoint() == QStringLiteral(",") ? QLatin1Char(';') : QLatin1Char(','))
{}

QString CTableFileCsv::GetText() const
{
    QString text;
    for (const std::vector<CString>& row : m_rows) {
        QStringList cells;
        for (const CString& cell : row) {
            QString value = ToQ(cell);
            if (value.contains(m_separator) || value.contains(QLatin1Char('"')) ||
                value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
                value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                value = QLatin1Char('"') + value + QLatin1Char('"');
            }
            cells << value;
        }
        text += cells.join(m_separator);
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace tessaro
