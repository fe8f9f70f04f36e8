#pragma once
// The about box: the program's name, version and build, its icon, and the legal
// notice as a link to the product's page. Releasing F1 asks the main window for help.
#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

class TAboutForm : public QDialog {
  Q_OBJECT
public:
  // mainWindow, when given, owns the box and is the window it opens centred on.
  explicit TAboutForm(const QUrl& productPage, QWidget* mainWindow = nullptr);

  const QUrl& ProductPage() const { return Page; }
  // Raised when F1 is released in the box; the main window runs its help.
  std::function<void(TAboutForm& sender)> OnHelp;

  QLabel* imgIcon;
  QLabel* lblProductName;
  QLabel* lblVersion;
  QLabel* lblBuild;
  QLabel* lblLegal;
  QPushButton* btnOK;

public slots:
  void lblLegalLinkClick();

protected:
  void showEvent(QShowEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  QWidget* BuildPanel();

  const QUrl Page;
};

// "0.1.0" and the like, as compiled in.
QString ProgramVersion();
// The version and the day this program was built, "0.1.0 (21.12.2025)".
QString ProgramBuild();
