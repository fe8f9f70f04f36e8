#pragma once
// Page breaks of the report's text document that Qt's own layout does not make: it
// moves a table row that does not fit to the next page, but leaves a heading alone at
// the foot of a page when what it heads starts on the next.
class QTextDocument;

// Starts a new page before every heading that would otherwise stand on another page
// than the first line under it (a table's first row below its header, or a paragraph).
// The document must have its page size set.
void KeepHeadingsWithWhatFollows(QTextDocument& document);
