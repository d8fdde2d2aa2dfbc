// Drag and drop between the library's controls: what the window procedures hand to the drag
// that is on. TControl's BeginDrag and EndDrag start and end one.
#pragma once
#include <windows.h>

#include "vcl/win/MessageWindow.h"

class TControl;

// Mouse messages while a drag is pending or on; true when the message was the drag's.
bool DragMouseMessage(TMessage& Message);
// Ends the drag that is on without a drop; false when there was none.
bool CancelDrag();
// Ends without a drop the drag whose mouse the window Wnd holds, if one is.
void CancelDragHeldBy(HWND Wnd);
// The control is going: the drag forgets it without telling anyone.
void ForgetDragOf(TControl* Control);
