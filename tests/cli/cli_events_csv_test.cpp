// tarvik-cli events --csv: the journal of a dump saved as the journal window saves it.
#include "clitest.h"
#include "model/tarvikevents.h"

namespace {

class CliEventsCsvTest : public CliTest {
protected:
  // A linear log of three events: a power-on, a wire alarm on QT-1 [2], a МОНТЕР key.
  void WriteDump(const std::string& name) {
    std::string image(32768, '\0');
    image[0x1C] = 3;
    const TEventRecord records[] = {{0x60000000u | 5u << 17 | 3u << 22, 15, 0, 0, 0},
                                    {0x60000000u | 6u << 17 | 3u << 22, 3, 1, 1, 2},
                                    {0x60000000u | 7u << 17 | 3u << 22, 13, 2, 0, 4}};
    for (int i = 0; i < 3; ++i) records[i].ToBytes(reinterpret_cast<uint8_t*>(image.data()) + 0x5000 + 8 * i);
    Write(name, image);
  }
};

TEST_F(CliEventsCsvTest, SavesTheJournalNewestFirstWithBomAndHeader) {
  WriteDump("m.bin");
  const TRun run = Run("events " + Path("m.bin") + " --variant guard --csv " + Path("j.csv"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(Read(Path("j.csv")),
            "\xEF\xBB\xBF"
            "Дата;Время;Модуль;Тип;Событие\r\n"
            "2024-03-07;00:00:00;QT-2 [1];Ключи;Ключ МОНТЕР 5\r\n"
            "2024-03-06;00:00:00;QT-1 [2];Тревога;Шлейф 3: Тревога (обрыв)\r\n"
            "2024-03-05;00:00:00;Тарвик;Сервис;Включение питания\r\n");
  const TRun failed = Run("events " + Path("m.bin") + " --variant guard --csv " + Path("m.bin") + "/j.csv");
  EXPECT_EQ(failed.Status, 2);
  EXPECT_NE(failed.Err.find("j.csv"), std::string::npos) << failed.Err;
}

}  // namespace
