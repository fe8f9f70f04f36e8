#pragma once
// A second start of the program with a file hands the file to the running window over
// a local socket only this user can reach, instead of starting a second window.
#include <QByteArray>
#include <QLocalServer>
#include <QString>
#include <functional>
#include <memory>

#include "model/panelvariant.h"

class TMainForm;

// A file for the running window to open, as the second start's command line named it.
struct TFileHandover {
  QString Path;                                     // absolute: the two starts may have different folders
  TPanelVariant DumpVariant = TPanelVariant::None;  // the variant a ".bin" is read as
};

// The one message there is: "tarvik-open\n", the dump variant's number and the path,
// each ended by a newline.
QByteArray EncodeFileHandover(const TFileHandover& file);
// False for anything but a whole message with an absolute UTF-8 path free of control
// characters and a known variant number.
bool DecodeFileHandover(const QByteArray& message, TFileHandover& file);

// Listens for handed-over files; each well-formed message is answered and then given to
// OnFile from the event loop, a bad one is dropped with its connection.
class TFileHandoverServer {
public:
  explicit TFileHandoverServer(std::function<void(const TFileHandover&)> onFile);
  // name is the socket's path; a socket left by an instance that died is replaced (the
  // caller holds the instance lock, so no live instance listens there).
  bool Listen(const QString& name);
  void Close() { Server.close(); }

private:
  void Accept();

  QLocalServer Server;
  std::function<void(const TFileHandover&)> OnFile;
};

// A server whose files the window opens through its own open path (unsaved changes
// first), brought to the front; null when it cannot listen.
std::unique_ptr<TFileHandoverServer> ServeFilesTo(TMainForm& form, const QString& name);

// Sends the file to the instance listening at name and waits for its answer; true when
// that instance took the file.
bool HandOverFile(const QString& name, const TFileHandover& file);
