/*
 * Builds a fixed-size dialog in one go: the constructor calls BuildPanel for the icon, texts and
 * link, then adds the OK button. The version comes from a compile-time macro and the build date
 * from the day this source was compiled, and both functions work without the dialog. Page is set
 * before the constructor body runs, since BuildPanel writes it into the link and a click opens it.
 */
#include "ui/dialogs/about.h"

#include <QDate>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/main/apptitle.h"
#include "ui/services/windowplace.h"

namespace {

const char* const LegalNotice = "© Тарвик";

QFont SansSerif(int pixels) {
  QFont font("MS Sans Serif");
  font.setPixelSize(pixels);
  return font;
}

QLabel* TextLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(SansSerif(13));
  return label;
}

}  // namespace

QString ProgramVersion() { return TARVIK_VERSION; }

QString ProgramBuild() {
  // __DATE__ has English month names, hence the C locale, and pads a one-digit day with a second
  // space, which simplified() folds: "Jan  5 2026" is read as "Jan 5 2026" and gives "05.01.2026".
  const QDate built = QLocale::c().toDate(QString(__DATE__).simplified(), "MMM d yyyy");
  return ProgramVersion() + " (" + built.toString("dd.MM.yyyy") + ")";
}

TAboutForm::TAboutForm(const QUrl& productPage, QWidget* mainWindow) : QDialog(mainWindow), Page(productPage) {
  // Registers the compiled-in icons; this must come before BuildPanel loads the pixmap from
  // ":/icons".
  Q_INIT_RESOURCE(tarvikicons);
  setWindowTitle("О программе");
  setFont(SansSerif(11));
  setFixedSize(400, 218);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildPanel(), 1);
  btnOK = new QPushButton("OK", this);
  btnOK->setDefault(true);
  layout->addWidget(btnOK, 0, Qt::AlignHCenter);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

QWidget* TAboutForm::BuildPanel() {
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* grid = new QGridLayout(panel);

  imgIcon = new QLabel(panel);
  imgIcon->setFixedSize(128, 128);
  imgIcon->setAccessibleName("Значок программы");
  imgIcon->setScaledContents(true);
  imgIcon->setPixmap(QPixmap(":/icons/tarvik.png"));
  lblProductName = TextLabel(ApplicationTitle, panel);
  lblVersion = TextLabel("Версия " + ProgramVersion(), panel);
  lblBuild = TextLabel("Сборка " + ProgramBuild(), panel);
  // Both markers are filled in one pass, so a "%20" in the address is not taken for a marker.
  lblLegal = TextLabel(QString("<a href=\"%1\">%2</a>").arg(Page.toString().toHtmlEscaped(), LegalNotice), panel);
  lblLegal->setTextFormat(Qt::RichText);
  // With this on, the label would open the link itself and not emit linkActivated.
  lblLegal->setOpenExternalLinks(false);
  connect(lblLegal, &QLabel::linkActivated, this, &TAboutForm::lblLegalLinkClick);

  auto* texts = new QVBoxLayout;
  for (QLabel* label : {lblProductName, lblVersion, lblBuild}) texts->addWidget(label);
  texts->addStretch(1);
  grid->addWidget(imgIcon, 0, 0);
  grid->addLayout(texts, 0, 1);
  grid->addWidget(lblLegal, 1, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  return panel;
}

void TAboutForm::lblLegalLinkClick() { QDesktopServices::openUrl(Page); }

void TAboutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as a restore after minimising, and must
  // not move the box.
  if (!event->spontaneous() && parentWidget()) CentreOn(*this, *parentWidget()->window());
}

void TAboutForm::keyReleaseEvent(QKeyEvent* event) {
  // Holding a key can produce repeated releases; skipping them asks for help once.
  if (event->key() == Qt::Key_F1 && !event->isAutoRepeat() && OnHelp) {
    OnHelp(*this);
    return;
  }
  QDialog::keyReleaseEvent(event);
}
