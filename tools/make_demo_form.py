#!/usr/bin/env python3
"""Writes the demo's main form (apps/demo/MainForm.txt) in the text form-file layout, with the
static icon and the animation frames taken from the icon fixtures."""
import os
import struct

from formtext import binary

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICONS = os.path.join(ROOT, "tests", "data", "icons")
STATIC = "icon16_32bpp.ico"                                  # pink
FRAMES = ["icon16_1bpp.ico", "icon16_4bpp.ico", "icon16_24bpp.ico"]  # red, blue, teal


def read(name):
    with open(os.path.join(ICONS, name), "rb") as f:
        return f.read()


def icon_list_block(files):
    block = struct.pack("<i", len(files))
    for name in files:
        data = read(name)
        block += struct.pack("<i", len(data)) + data
    return block



def main():
    out = []
    w = out.append
    w("object MainForm: TMainForm\r\n")
    # Everything as the class library's form writer stores it, in its order (the components that
    # are no controls first), so that a designer that opens and saves the file unchanged writes the
    # same bytes. The writer also stores sizes that come from the machine: the outer size that the
    # client size gives with the frame of Wine's default theme, and the size an auto-sized label
    # takes in Wine's MS Sans Serif.
    w("  Left = 200\r\n  Top = 150\r\n  Width = 368\r\n  Height = 287\r\n")
    w("  ClientWidth = 360\r\n  ClientHeight = 260\r\n")
    w("  Caption = 'Lumivor demo'\r\n")
    w("  Font.Height = -11\r\n  Font.Name = 'MS Sans Serif'\r\n  ParentFont = False\r\n")
    w("  object Tray1: TLumivor\r\n")
    w("    Hint = 'Lumivor demo|Right-click the icon for its menu'\r\n")
    w(binary("Icon.Data", read(STATIC), 4))
    w(binary("Icons.Icons", icon_list_block(FRAMES), 4))
    w("    Interval = 400\r\n")
    w("    PopupMenu = PopupMenu1\r\n")
    for event in ("OnClick", "OnDblClick", "OnMouseDown", "OnMouseUp", "OnBalloonShow", "OnBalloonClick",
                  "OnBalloonClose"):
        w(f"    {event} = Tray1{event[2:]}\r\n")
    w("  end\r\n")
    w("  object PopupMenu1: TPopupMenu\r\n")
    items = [("Show1", "Show", True), ("StartAnimation1", "Start animation", False),
             ("StopAnimation1", "Stop animation", False), ("HideApplication1", "Hide application", False),
             ("ShowApplication1", "Show application", False), ("N1", "-", False), ("Exit1", "Exit", False)]
    for name, caption, default in items:
        w(f"    object {name}: TMenuItem\r\n")
        w(f"      Caption = '{caption}'\r\n")
        if default:
            w("      Default = True\r\n")
        if caption != "-":
            w(f"      OnClick = {name}Click\r\n")
        w("    end\r\n")
    w("  end\r\n")
    # What a user can try: a row of buttons, the state, and the events as they arrive.
    w("  object lState: TLabel\r\n    Left = 12\r\n    Top = 12\r\n    Width = 336\r\n    Height = 13\r\n")
    w("    AutoSize = False\r\n    Caption = 'State'\r\n  end\r\n")
    buttons = [("bStartAnimation", "&Start animation", 12, 36), ("bStopAnimation", "S&top animation", 128, 36),
               ("bHideApplication", "&Hide application", 244, 36), ("bInfoBalloon", "&Info balloon", 12, 68),
               ("bWarningBalloon", "&Warning balloon", 128, 68), ("bErrorBalloon", "&Error balloon", 244, 68),
               ("bOwnIconBalloon", "&Own icon balloon", 12, 100), ("bHideBalloon", "Hi&de balloon", 128, 100)]
    for name, caption, left, top in buttons:
        w(f"  object {name}: TButton\r\n    Left = {left}\r\n    Top = {top}\r\n    Width = 104\r\n")
        w(f"    Height = 25\r\n    TabStop = True\r\n    Caption = '{caption}'\r\n    OnClick = {name}Click\r\n  end\r\n")
    w("  object lEventsTitle: TLabel\r\n    Left = 12\r\n    Top = 136\r\n    Width = 114\r\n    Height = 13\r\n")
    w("    Caption = 'Events, newest last:'\r\n  end\r\n")
    w("  object lEvents: TLabel\r\n    Left = 12\r\n    Top = 152\r\n    Width = 336\r\n    Height = 100\r\n")
    w("    AutoSize = False\r\n    ShowAccelChar = False\r\n  end\r\n")
    w("end\r\n")
    with open(os.path.join(ROOT, "apps", "demo", "MainForm.txt"), "w", newline="") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
