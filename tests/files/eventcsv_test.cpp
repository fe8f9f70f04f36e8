// The journal's CSV file.
#include "files/eventcsv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends and the byte order mark as stored. A file that cannot be opened
// reads as empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The rows are given oldest first; EventCsvText is expected to write them in reverse. The second
// text has both a semicolon and quotes, so it must be quoted and its inner quotes doubled.
TEventItemList Rows() {
  TEventItemList rows(2);
  rows[0] = {"2024-03-05", "14:07:09", "QT-1 [2]", "Тревога", "Шлейф 3: Тревога (обрыв)", {}};
  rows[1] = {"2024-03-06", "08:00:00", "Тарвик", "Сервис", "Текст; с \"кавычками\"", {}};
  return rows;
}

TEST(EventCsv, BomHeaderNewestFirstAndQuoting) {
  EXPECT_EQ(EventCsvText(Rows()),
            "\xEF\xBB\xBF"
            "Дата;Время;Модуль;Тип;Событие\r\n"
            "2024-03-06;08:00:00;Тарвик;Сервис;\"Текст; с \"\"кавычками\"\"\"\r\n"
            "2024-03-05;14:07:09;QT-1 [2];Тревога;Шлейф 3: Тревога (обрыв)\r\n");
  // A line break inside a field is kept and the field is quoted; a field of one quote becomes
  // four.
  TEventItemList broken(1);
  broken[0].EventText = "две\r\nстроки";
  broken[0].ModuleText = "\"";
  EXPECT_EQ(EventCsvText(broken), "\xEF\xBB\xBFДата;Время;Модуль;Тип;Событие\r\n;;\"\"\"\";;\"две\r\nстроки\"\r\n");
  EXPECT_EQ(EventCsvText({}), "\xEF\xBB\xBFДата;Время;Модуль;Тип;Событие\r\n");
}

TEST(EventCsvFile, SavesTheTextAndReportsAFolderThatCannotHoldIt) {
  // It must be a writable array, because mkdtemp puts the final name into it.
  char pattern[] = "/tmp/tarvik-csv-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const fs::path path = dir / "journal.csv";
  std::string error;
  ASSERT_TRUE(SaveEventCsv(path.string(), Rows(), error)) << error;
  EXPECT_EQ(ReadFile(path), EventCsvText(Rows()));
  // The parent of this path is the CSV file just written, not a folder, so the save must fail, and
  // the file must keep its text.
  EXPECT_FALSE(SaveEventCsv((path / "inside.csv").string(), {}, error));
  EXPECT_NE(error.find("inside.csv"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), EventCsvText(Rows()));
  fs::remove_all(dir);
}

}  // namespace
