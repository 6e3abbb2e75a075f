#pragma once

#include "platform/forms/Accessibility.h"

typedef struct _GtkWidget GtkWidget;

namespace corvane {

// The drawing area a window paints its form into, with an ATK description built from the form's
// (AccessibleHost): an accessible for the area whose children stand for the form's elements,
// with AtkComponent, AtkAction and, for an element with a value, AtkValue. GTK makes the area's
// accessible only when something first asks for it (an assistive technology, through the
// accessibility bridge), and the children are made as they are asked for, so a session without
// assistive technology builds none of it.
//
// To ATK an element is ENABLED as it is drawn and SENSITIVE while it is enabled and its window
// takes input; the area loses both while the window is disabled (a modal box or dialog is up).

// A new drawing area that describes `host`; the host must outlive the area or be detached first.
GtkWidget* NewAccessibleArea(AccessibleHost& host);
// Detaches the host from the area (its accessibles then describe nothing and do nothing).
void DetachAccessibleArea(GtkWidget* area);
// Passes an announcement of the host on to the area's accessibles; nothing when none was made.
void AnnounceAccessible(GtkWidget* area, int index, AccessibleChange change);

} // namespace corvane
