#pragma once
// The load status of a file that could not be read whole.
#include "files/configfile.h"
#include "support/filesys.h"

inline TFileStatus FileStatusOf(TReadStatus status) {
  switch (status) {
    case TReadStatus::Ok: return TFileStatus::Ok;
    case TReadStatus::Missing: return TFileStatus::Missing;
    case TReadStatus::TooLarge: return TFileStatus::TooLarge;
    case TReadStatus::Unreadable: break;
  }
  return TFileStatus::Unreadable;
}
