// What a small module exports: C names a peer looks up in the loaded module.
#pragma once

#define SMALLMODS_EXPORT __attribute__((visibility("default")))
