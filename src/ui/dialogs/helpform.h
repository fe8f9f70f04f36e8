#pragma once
// The help window: the shipped help pages, one per topic, shown inside the program.
// Links between the pages stay in the window; a link to the web, and the link under
// the page, open the desktop's browser.
#include <QDialog>
#include <QUrl>

class QLabel;
class QTextBrowser;
class QToolButton;

class THelpForm : public QDialog {
  Q_OBJECT
public:
  explicit THelpForm(QWidget* parent = nullptr);

  // Shows the page (a local .htm file) and brings the window up.
  void ShowPage(const QUrl& page);
  QUrl Page() const;

  QToolButton* btnBack;
  QToolButton* btnForward;
  QTextBrowser* tbPage;
  QLabel* lblBrowser;

private:
  void PageChanged();
};
