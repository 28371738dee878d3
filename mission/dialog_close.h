// DialogClose: a dialog's close button ("Later" on the rating dialog) hides the dialog it
// names and nothing else. Answers Close.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class DialogClose : public Component {
  DM_COMPONENT(DialogClose)
 public:
  ObjectRef dialog;

  void Close();

  static void reflect(TypeBuilder<DialogClose>& t) { t.field("dialog", &DialogClose::dialog).op("Close", &DialogClose::Close); }
};

}  // namespace dm
