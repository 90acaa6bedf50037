// The module message numbers this layer shows through CATIA (gueror) itself.
// CATIA's message catalogue holds their texts; the dialogs' numbers are in
// dialogs/module/module_messages.h, which includes this one, so that no
// number has two names.
#pragma once

constexpr int MODMSG_NO_MODEL_HANDLE = 20650;  // the component has no model handle (JMDLO)
constexpr int MODMSG_NO_MODEL_DATA = 20943;    // CATIA reports no data for the model
