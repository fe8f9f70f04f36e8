#include "ui/main/filehandover.h"

#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <cstring>

#include "ui/main/main.h"

namespace {

constexpr char Header[] = "tarvik-open\n";
constexpr char Accepted[] = "ok\n";
// The header, a variant number and a path as long as the system allows.
constexpr qsizetype MaxMessage = 4200;
// Long enough for a loaded machine; the peer is gone or stuck after it.
constexpr int PeerWaitMs = 5000;

bool HasControlCharacter(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

void Drop(QLocalSocket* socket) {
  socket->abort();
  socket->deleteLater();
}

void BringToFront(QWidget& window) {
  window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

QByteArray EncodeFileHandover(const TFileHandover& file) {
  return Header + QByteArray::number(VariantNumber(file.DumpVariant)) + '\n' + file.Path.toUtf8() + '\n';
}

bool DecodeFileHandover(const QByteArray& message, TFileHandover& file) {
  if (message.size() > MaxMessage || !message.startsWith(Header) || !message.endsWith('\n')) return false;
  const QList<QByteArray> fields = message.sliced(qsizetype(std::strlen(Header))).chopped(1).split('\n');
  if (fields.size() != 2 || (fields[0] != "0" && fields[0] != "1" && fields[0] != "2")) return false;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString path = utf8(fields[1]);
  // Only a path of the file system: ":/..." would name one of the program's resources.
  if (utf8.hasError() || !path.startsWith('/') || HasControlCharacter(path)) return false;
  file = {path, VariantOfNumber(fields[0].toInt())};
  return true;
}

TFileHandoverServer::TFileHandoverServer(std::function<void(const TFileHandover&)> onFile)
    : OnFile(std::move(onFile)) {
  QObject::connect(&Server, &QLocalServer::newConnection, &Server, [this] { Accept(); });
}

bool TFileHandoverServer::Listen(const QString& name) {
  Server.setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(name);
  return Server.listen(name);
}

void TFileHandoverServer::Accept() {
  while (QLocalSocket* socket = Server.nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A peer that never finishes its message does not keep the connection.
    QTimer::singleShot(PeerWaitMs, socket, [socket] { Drop(socket); });
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
      received->append(socket->readAll());
      if (received->count('\n') < 3 && received->size() <= MaxMessage) return;
      TFileHandover file;
      if (!DecodeFileHandover(*received, file)) {
        Drop(socket);
        return;
      }
      socket->write(Accepted);
      socket->disconnectFromServer();
      // Opening asks questions in dialogs of their own: not inside the socket's signal.
      QTimer::singleShot(0, &Server, [this, file] { OnFile(file); });
    });
  }
}

std::unique_ptr<TFileHandoverServer> ServeFilesTo(TMainForm& form, const QString& name) {
  auto server = std::make_unique<TFileHandoverServer>([&form](const TFileHandover& file) {
    BringToFront(form);
    form.OpenConfiguration(file.Path, file.DumpVariant);
  });
  if (!server->Listen(name)) return nullptr;
  return server;
}

bool HandOverFile(const QString& name, const TFileHandover& file) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(PeerWaitMs)) return false;
  socket.write(EncodeFileHandover(file));
  socket.waitForBytesWritten(PeerWaitMs);
  QByteArray answer;
  while (answer.size() < qsizetype(std::strlen(Accepted)) && socket.waitForReadyRead(PeerWaitMs))
    answer += socket.readAll();
  answer += socket.readAll();
  return answer == Accepted;
}
