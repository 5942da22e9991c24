// Owner windows arrive from the programs' logic as plain window ids. When the id is the window of
// one of our Qt widgets, that widget owns the box or dialog; any other id (a window of another
// toolkit, or 0) leaves it without a parent.
#pragma once

#include <QWidget>
#include <cstdint>

QWidget* WidgetForWindowId(uintptr_t windowId);
