// What the program says of a CAN interface and of the error frames it brings.
#include <gtest/gtest.h>
#include <linux/can.h>
#include <linux/can/error.h>

#include "adapters/socketcan.h"

namespace {

TCanInterfaceInfo Interface(const char* kind, bool up, uint32_t bitRate, const char* state = "") {
  TCanInterfaceInfo info;
  info.Name = "can0";
  info.Kind = kind;
  info.Up = up;
  info.BitRate = bitRate;
  info.State = state;
  return info;
}

TEST(SocketCan, AnUnusableInterfaceIsNamedWithTheCommandThatMendsIt) {
  EXPECT_EQ(CanInterfaceProblem(Interface("can", true, 50000, "error-active"), 50000), "");
  EXPECT_EQ(CanInterfaceProblem(Interface("vcan", true, 0), 50000), "") << "a virtual interface has no bit rate";
  EXPECT_EQ(CanInterfaceProblem(Interface("can", false, 50000), 50000),
            "CAN-интерфейс can0 выключен. Включите его командой: sudo ip link set can0 up type can bitrate 50000");
  EXPECT_EQ(CanInterfaceProblem(Interface("vcan", false, 0), 50000),
            "CAN-интерфейс can0 выключен. Включите его командой: sudo ip link set can0 up");
  EXPECT_EQ(CanInterfaceProblem(Interface("can", true, 125000), 50000),
            "CAN-интерфейс can0 работает на 125000 бит/с, прибору нужно 50000 бит/с. Задайте скорость командами: "
            "sudo ip link set can0 down; sudo ip link set can0 up type can bitrate 50000");
  EXPECT_NE(CanInterfaceProblem(Interface("can", true, 0), 50000), "") << "a controller whose rate was never set";

  EXPECT_EQ(CanInterfaceText(Interface("can", true, 50000, "error-active")), "can0 (can, 50 кбит/с, error-active)");
  EXPECT_EQ(CanInterfaceText(Interface("vcan", true, 0)), "can0 (vcan)");
  EXPECT_EQ(CanInterfaceText(Interface("can", false, 50000)), "can0 (can, выключен)");
}

TEST(SocketCan, ErrorFramesReadAsTheControllerState) {
  const uint8_t none[8] = {};
  uint8_t passive[8] = {};
  passive[1] = CAN_ERR_CRTL_TX_PASSIVE;
  uint8_t warning[8] = {};
  warning[1] = CAN_ERR_CRTL_RX_WARNING;
  EXPECT_EQ(CanErrorText(CAN_ERR_FLAG | CAN_ERR_BUSOFF, none), "шина отключена (bus-off)");
  EXPECT_EQ(CanErrorText(CAN_ERR_FLAG | CAN_ERR_RESTARTED, none), "контроллер перезапущен");
  EXPECT_EQ(CanErrorText(CAN_ERR_FLAG | CAN_ERR_CRTL, passive), "ошибки на шине (error-passive)");
  EXPECT_EQ(CanErrorText(CAN_ERR_FLAG | CAN_ERR_CRTL, warning), "ошибки на шине (error-warning)");
  EXPECT_EQ(CanErrorText(CAN_ERR_FLAG | CAN_ERR_BUSOFF | CAN_ERR_CRTL, passive), "шина отключена (bus-off)")
      << "bus-off outweighs the rest";
}

}  // namespace
