#pragma once
// Accessible names for a window's controls, and choices made through the
// accessibility interface that act as clicks. Screen readers rely on both, and so does
// GUI automation that drives the program from outside.
class QWidget;

// Gives every control under root that has no accessible name one:
// - a button: its text, else its action's caption, else its hint (an icon-only tool
//   button so carries its action's caption);
// - an input field, list, tree or table: the text of its label (the label whose buddy
//   it is, else the label before it in its layout row), else its hint;
// - a value label (a label after a caption label in its layout row): the caption;
// - a picture: its hint.
// Names set by the window itself stay. Also makes choosing a tree node, a list or check
// list item or a combo box item through the accessibility interface act as a click
// (the element grid does so itself). Call it once a window's controls exist, and again for
// controls added later (the main window does it for every editor frame it shows).
void MakeAccessible(QWidget& root);
