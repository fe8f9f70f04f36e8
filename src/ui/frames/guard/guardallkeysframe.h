#pragma once
// The overview of the four guard key levels: one large button per level, each leading
// to the level's node of the tree.
#include <array>

#include "ui/frames/editorframe.h"

class QPushButton;

class TFrameGuardAllKeys : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameGuardAllKeys(QWidget* parent = nullptr);

  // Level 0 ХОЗ, 1 ГЗ, 2 МОНТЕР, 3 МАСТЕР.
  std::function<void(int level)> OnSelectKeyLevel;
  std::array<QPushButton*, 4> LevelButtons{};

protected:
  // Nothing to write: the frame only leads on.
  void StoreControls() override;
};
