// Node steps of the linked lists that vlist.cpp and its tests share.
#pragma once

#include "base/vlist.h"

sys_vlist_node *sys_vlist_node_create(void *value, sys_vlist_node *prev, sys_vlist_node *next);
sys_vlist_node *sys_vlist_node_at(const sys_vlist *list, int i);
