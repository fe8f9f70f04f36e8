// The module firmware updater's reaction to module frames in every state: an update of
// a small valid file (the first bytes give its pages, range records and short last
// page, the module type and the modules) is started on a panel object in programming
// mode, then the input drives it with frames (any identifier and data, answers shaped
// as the modules give them, or every module answering what the updater waits for),
// polls, time steps, the programming mode going away and back, restarts, aborts and
// the stall check. Every frame the updater sends is checked when it goes: only while
// the update runs, to its module type, the erase of the file's pages after every
// module entered the loader, data only after every module confirmed the erase and only
// bytes of the file's data pages at their own offsets; its progress, block and page
// stay in range, and it ends the panel's session only on completing. An update that
// completes has sent every data byte of the file, and every module of it has confirmed
// every data page after the page's last byte went out.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "firmware/tarvikfw.h"
#include "fwbuilder.h"
#include "model/tarvikcommands.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "support/ticks.h"

namespace {

constexpr uint8_t ProgrammingMode = 0x04;
constexpr uint8_t ErasedFlash = 0xFF;

void Check(bool condition) {
  if (!condition) std::abort();
}

uint64_t ClockMs = 0;

constexpr int FramesPerPage = FwPageSize / 8;
constexpr int AddressablePages = int(FwOffsetLimit / FwPageSize);

// What reached the modules since the last start: the data frames sent, and the page
// confirmations each module number gave once its page had gone out whole.
struct TDelivery {
  std::array<bool, FwOffsetLimit / 8> Sent{};
  std::array<std::array<bool, AddressablePages>, 256> Confirmed{};

  void Reset() { *this = TDelivery(); }
  bool PageSent(int page) const {
    if (page < 0 || page >= AddressablePages) return false;
    const auto first = Sent.begin() + page * FramesPerPage;
    return std::all_of(first, first + FramesPerPage, [](bool sent) { return sent; });
  }
  // A write result as the updater reads it: kind and page in the first two bytes,
  // missing bytes 0.
  void NoteFrame(uint8_t updateType, uint32_t id, const uint8_t* data, int length) {
    if ((id & 0xFFFF0000) != FwWriteResult || ((id >> 8) & 0xFF) != updateType) return;
    const uint8_t kind = length > 0 ? data[0] : 0, page = length > 1 ? data[1] : 0;
    if (kind == FwPageWritten && PageSent(page)) Confirmed[id & 0xFF][page] = true;
  }
};

// Pages first.. of the file, data pages of 2048 bytes unless the input makes one a
// range record (never the last) or shortens the last; now and then pages without data
// at the end.
std::vector<uint8_t> UpdateFile(TFuzzBytes& in, uint8_t type) {
  const int first = in.Byte() % 8, count = 1 + in.Byte() % 4;
  const uint8_t ranges = in.Byte(), shortLast = in.Byte();
  std::vector<uint8_t> bytes(FwHeaderSize, 0);
  const uint16_t code = uint16_t(0x3500 + 16 * type);
  bytes[272] = 0x61;
  bytes[273] = 2;
  bytes[274] = 1;
  bytes[276] = uint8_t(code);
  bytes[277] = uint8_t(code >> 8);
  const auto record = [&](uint8_t kind, int page, uint32_t lengthOrLast) {
    bytes.push_back(kind);
    fwbuild::PutLe(bytes, uint32_t(page), 4);
    fwbuild::PutLe(bytes, lengthOrLast, 4);
    fwbuild::PutLe(bytes, 0, 2);
  };
  for (int page = first; page < first + count; ++page) {
    const bool last = page == first + count - 1;
    if (!last && (ranges >> (page - first)) & 1) {
      record(fwrRange, page, uint32_t(page));
      continue;
    }
    const uint32_t length = last && shortLast < 0x80 ? 1 + uint32_t(shortLast) * 16 : FwPageSize;
    record(fwrData, page, length);
    for (uint32_t i = 0; i < length; ++i) bytes.push_back(uint8_t(page * 37 + i * 11));
  }
  if (ranges & 0x80) record(fwrRange, first + count, uint32_t(first + count + 1));
  return bytes;
}

class TUpdaterSink : public TFrameSink {
public:
  TTarvikFwUpdater* Updater = nullptr;
  TDelivery* Delivery = nullptr;

  bool SendFrame(const TCanFrame& frame) override {
    const TTarvikFwUpdater& u = *Updater;
    Check(u.Active && !u.Modules.empty());
    const uint32_t command = frame.Id & 0xFFFF0000;
    const int type = int((frame.Id >> 8) & 0xFF);
    const bool allInLoader = Every([](const TModuleFwUpd& m) { return m.InLoader; });
    const bool allErased = Every([](const TModuleFwUpd& m) { return m.Erased; });
    if (command == FwProgramModeCommand) {
      Check(type == u.ModuleType && frame.Len == 1 && frame.Data[0] == 1);
    } else if (command == FwEraseCommand) {
      Check(type == u.ModuleType && frame.Len == 2 && allInLoader);
      Check(frame.Data[0] == uint8_t(u.FwFile->FirstPage) && frame.Data[1] == uint8_t(u.FwFile->PageCount()));
    } else if (frame.Id == FwPresenceCommand) {
      Check(frame.Len == 2 && frame.Data[1] == u.ModuleType);
    } else {
      CheckData(frame, allErased);
    }
    return true;
  }

private:
  template <typename TTest>
  bool Every(TTest test) const {
    return std::all_of(Updater->Modules.begin(), Updater->Modules.end(), test);
  }

  // A data frame carries the 8 bytes of a data page of the file at their offset, the
  // rest of a short page as erased flash.
  void CheckData(const TCanFrame& frame, bool allErased) const {
    const TTarvikFwUpdater& u = *Updater;
    const int64_t offset = int64_t(frame.Id & 0x1FFF) * 8;
    Check(allErased && frame.Len == 8 && frame.Id == FwDataId(u.ModuleType, offset));
    const int64_t page = offset / FwPageSize, inPage = offset % FwPageSize;
    Check(page == u.CurrentPage && inPage / FwBlockSize == u.CurrentBlock && u.CurrentBlock < u.BlocksPerPage);
    std::vector<uint8_t> data;
    Check(u.FwFile->GetPageData(page, data));
    data.resize(FwPageSize, ErasedFlash);
    Check(std::memcmp(frame.Data.data(), data.data() + inPage, 8) == 0);
    Delivery->Sent[size_t(offset / 8)] = true;
  }
};

class TPanelSink : public TFrameSink {
public:
  TTarvikFwUpdater* Updater = nullptr;
  bool Completed = false;  // the session was ended since the last look

  // The updater speaks to the panel only to end the session once every module has
  // the whole file.
  bool SendFrame(const TCanFrame& frame) override {
    Check(CanCommand(frame.Id) == cmdSessionEnd && !Updater->Active &&
          Updater->StateText == TTarvikFwUpdater::StateDone);
    Completed = true;
    return true;
  }
};

struct TRig {
  TFuzzBytes& In;
  TTarvik& Panel;
  TTarvikFwUpdater Updater;
  TUpdaterSink UpdaterSink;
  TPanelSink PanelSink;
  TDelivery Delivery;
  uint8_t Type = 0;
  // The module numbers of the running update, as of the last step.
  std::vector<int> Numbers;

  TRig(TFuzzBytes& in, TTarvik& panel) : In(in), Panel(panel) {
    UpdaterSink.Updater = PanelSink.Updater = &Updater;
    UpdaterSink.Delivery = &Delivery;
    Panel.Adapter = &PanelSink;
    Updater.AttachPanel(&Panel);
    Updater.Adapter = &UpdaterSink;
  }

  // A module record's number, or now and then any number.
  int Number() {
    const uint8_t choice = In.Byte();
    if (Updater.Modules.empty() || choice >= 0xF0) return choice & 0x0F;
    return Updater.Modules[choice % Updater.Modules.size()].ModuleNumber;
  }

  void Feed(uint32_t command, int type, int number, std::initializer_list<uint8_t> data) {
    const std::vector<uint8_t> bytes(data);
    Deliver(FwModuleId(command, type, number), bytes.data(), int(bytes.size()));
  }

  void Deliver(uint32_t id, const uint8_t* data, int length) {
    Delivery.NoteFrame(Updater.ModuleType, id, data, length);
    Updater.HandleFrame(id, data, length);
  }

  // A frame as a module sends it, of the update's type unless the input says otherwise.
  void ShapedFrame() {
    const uint8_t kind = In.Byte();
    const int type = kind & 0x80 ? In.Byte() : Updater.ModuleType;
    const int number = Number();
    const uint8_t value = In.Byte();
    const int block = Updater.CurrentPage * Updater.BlocksPerPage + Updater.CurrentBlock;
    switch (kind % 6) {
      case 0: return Feed(FwNormalAnswer, type, number, {uint8_t(value & 1 ? type : value)});
      case 1: return Feed(FwLoaderAnswer, type, number, {value, 0, 0, 0, 0, 0, 0, 0});
      case 2: return Feed(FwEraseResult, type, number, {uint8_t(value & 1 ? value : 0)});
      case 3: return Feed(FwWriteResult, type, number, {FwPageWritten, uint8_t(value & 1 ? value : Updater.CurrentPage)});
      case 4: return Feed(FwWriteResult, type, number, {FwBlockWritten, uint8_t(value & 1 ? value : block)});
      default: return Feed(FwWriteResult, type, number, {value, In.Byte()});
    }
  }

  // Every module answers what the updater waits for from it now.
  void AllAnswer() {
    const std::vector<TModuleFwUpd> modules = Updater.Modules;
    for (const TModuleFwUpd& m : modules) {
      const int type = Updater.ModuleType, number = m.ModuleNumber;
      if (!m.InLoader) Feed(FwLoaderAnswer, type, number, {0, 0, 0, 0, 0, 0, 0, 0});
      else if (!m.Erased) Feed(FwEraseResult, type, number, {0});
      else if (Updater.CurrentBlock < Updater.BlocksPerPage)
        Feed(FwWriteResult, type, number,
             {FwBlockWritten, uint8_t(Updater.CurrentPage * Updater.BlocksPerPage + Updater.CurrentBlock)});
      else Feed(FwWriteResult, type, number, {FwPageWritten, uint8_t(Updater.CurrentPage)});
    }
  }

  void RawFrame() {
    const uint32_t id = In.Le(4) & 0x1FFFFFFF;
    const int length = In.Byte() % 9;
    uint8_t data[8];
    for (uint8_t& byte : data) byte = In.Byte();
    Deliver(id, data, length);
  }

  void Start() {
    const uint8_t choice = In.Byte();
    const int number = choice & 0x80 ? 255 : choice & 0x40 ? 0 : choice & 0x0F;
    // Out of programming mode the start is refused and a running update goes on.
    if (Panel.Status.ModeFlags & ProgrammingMode) Delivery.Reset();
    Updater.StartUpdate(&Panel, choice & 0x20 ? In.Byte() % 14 : Type, number);
  }

  void Step(uint8_t op) {
    switch (op % 10) {
      case 0: ClockMs += (uint64_t(In.Byte()) + 1) * 20; break;
      case 1: ClockMs += uint64_t(In.Byte()) * 1000; break;
      case 2: Updater.Poll(); break;
      case 3: ShapedFrame(); break;
      case 4: AllAnswer(); break;
      case 5: RawFrame(); break;
      case 6: Panel.Status.ModeFlags ^= ProgrammingMode; break;
      case 7: Start(); break;
      case 8: Updater.Abort(); break;
      default: Check(!Updater.GiveUpIfStalled() || !Updater.Active); break;
    }
  }

  void CheckState() {
    const TTarvikFwUpdater& u = Updater;
    Check(u.Progress >= -1 && u.Progress <= 100);
    Check(u.CurrentBlock >= 0 && u.CurrentBlock <= u.BlocksPerPage && u.CurrentPage >= 0);
    Check(Panel.FirmwareUpdating == u.Active);
    if (PanelSink.Completed) CheckCompleted();
    PanelSink.Completed = false;
    Numbers.clear();
    if (!u.Active) return;
    Check(!u.Modules.empty() && u.CurrentPage <= u.FwFile->LastPage + 1);
    for (const TModuleFwUpd& m : u.Modules) {
      Check(m.ModuleType == u.ModuleType);
      Numbers.push_back(m.ModuleNumber);
    }
  }

  // Every data page went out whole and was confirmed by every module of the update.
  void CheckCompleted() const {
    const TFirmwareFile& file = *Updater.FwFile;
    Check(!Numbers.empty());
    std::vector<uint8_t> data;
    for (int64_t page = file.FirstPage; page <= file.LastPage; ++page) {
      if (!file.GetPageData(page, data)) continue;
      Check(Delivery.PageSent(int(page)));
      for (int number : Numbers) Check(Delivery.Confirmed[size_t(number)][size_t(page)]);
    }
  }
};

void Run(TFuzzBytes& in, TTarvik& panel) {
  TRig rig(in, panel);
  rig.Type = uint8_t(1 + in.Byte() % 12);
  const int modules = 1 + in.Byte() % 4;
  for (int i = 0; i < modules; ++i) {
    TTarvikModule module;
    module.Type = in.Byte() & 0x80 ? uint8_t(in.Byte() % 14) : rig.Type;
    module.Address = uint8_t(1 + in.Byte() % 8);
    panel.Modules.Update(module);
  }
  rig.Updater.FwFile = std::make_unique<TFirmwareFile>();
  rig.Updater.FwFile->LoadFromBytes("fuzz.enc", UpdateFile(in, rig.Type));
  Check(rig.Updater.FwFile->Valid());
  panel.Status.ModeFlags = ProgrammingMode;
  rig.Start();
  rig.CheckState();
  for (int steps = 0; !in.Empty() && steps < 4000; ++steps) {
    rig.Step(in.Byte());
    rig.CheckState();
  }
  rig.Updater.AttachPanel(nullptr);
  panel.Adapter = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool clockSet = (SetTickSource([] { return ClockMs; }), true);
  (void)clockSet;
  ClockMs = 1'000'000;
  TFuzzBytes in(data, size);
  if (in.Byte() & 1) {
    TTarvikGuard panel;
    Run(in, panel);
  } else {
    TTarvikFire panel;
    Run(in, panel);
  }
  return 0;
}
