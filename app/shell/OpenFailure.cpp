// The texts of a failed read.
#include "app/shell/OpenFailure.h"

#include "app/shell/L10n.h"

namespace folivo::OpenFailure {

// Turns a failed read into two texts from the string tables, a heading that carries the file name
// and a reason chosen by the error's code, with the error's own message as the reason for an
// unknown code.
QString title(const QString& fileName) {
    return L10n::format(QStringLiteral("document.open_failed"), {}, {fileName});
}

QString reason(const MarkdownDocument::ReadError& error) {
    switch (error.code()) {
        case MarkdownDocument::ReadError::Code::fileReadNoSuchFile:
            return L10n::string(QStringLiteral("document.error.no_such_file"));
        case MarkdownDocument::ReadError::Code::fileReadNoPermission:
            return L10n::string(QStringLiteral("document.error.no_permission"));
        case MarkdownDocument::ReadError::Code::fileReadCorruptFile:
            return L10n::string(QStringLiteral("document.error.not_a_file"));
        case MarkdownDocument::ReadError::Code::fileReadNotText:
            return L10n::string(QStringLiteral("document.error.unsupported_type"));
        case MarkdownDocument::ReadError::Code::fileTooLarge:
            return L10n::string(QStringLiteral("document.error.too_large"));
        // Named in place of a default label, so a compiler that checks switches over enums can
        // point out a code added later.
        case MarkdownDocument::ReadError::Code::fileReadUnknown:
            break;
    }
    return QString::fromLocal8Bit(error.what());
}

}  // namespace folivo::OpenFailure
