// What the reader says of a file it cannot open: the same words in the
// alert of a document window and on the page of a book's chapter.
#pragma once

#include "app/document/MarkdownDocument.h"

#include <QString>

namespace folivo::OpenFailure {

// "The document “name” could not be opened."
QString title(const QString& fileName);

// Why the read failed, in the reader's words.
QString reason(const MarkdownDocument::ReadError& error);

}  // namespace folivo::OpenFailure
