#!/usr/bin/env python3
"""Writes a text form of about SIZE megabytes for the converter's benchmark:
make_large_form.py SIZE OUT [values|icons].

Components with the value kinds that both this converter and Free Pascal's (the benchmark's
reference) read: integers of each width, floats, strings short, long, quoted and
wide, sets, lists, collections, binary blocks of icon size, nested objects; the values change from
one component to the next."""
import random
import sys


def component(i, rnd, icon_sizes):
    data = rnd.randbytes(rnd.choice(icon_sizes))
    hexlines = "\r\n".join("      " + data[k:k + 32].hex().upper() for k in range(0, len(data), 32))
    text = "".join(rnd.choice("abcdefghij klmnop'QRST") for _ in range(rnd.randrange(4, 200)))
    return (
        f"  object Item{i}: TAllKinds\r\n"
        f"    Small = {rnd.randrange(-128, 128)}\r\n"
        f"    Medium = {rnd.randrange(-32768, 32768)}\r\n"
        f"    Large = {rnd.randrange(-2**31, 2**31)}\r\n"
        f"    Huge = {rnd.randrange(-2**63, 2**63)}\r\n"
        f"    Ratio = {rnd.random() * 1000:.6f}\r\n"
        f"    Tiny = {rnd.random():.6E}\r\n"
        f"    Caption = '{text.replace(chr(39), chr(39) * 2)}'\r\n"
        f"    Hint = 'It''s'#9'x'#13#10'caf'#233\r\n"
        f"    Wide = 'Ab'#{1000 + i % 5000}#1088'!'\r\n"
        f"    Kind = bhfWarning\r\n"
        f"    Active = {rnd.choice(('True', 'False'))}\r\n"
        f"    PopupMenu = nil\r\n"
        f"    Icon.Data = {{\r\n{hexlines}}}\r\n"
        f"    Buttons = [mbLeft, mbRight]\r\n"
        f"    Items.Strings = (\r\n      'one'\r\n      {i}\r\n      (\r\n        nested)\r\n      ())\r\n"
        f"    Panels = <\r\n      item\r\n        Width = {i % 300}\r\n        Text = 'a'\r\n      end\r\n"
        f"      item\r\n      end>\r\n"
        f"    OnClick = Tray1Click\r\n"
        f"    Menu = Form1.Menu{i}\r\n"
        f"    object Menu{i}: TPopupMenu [2]\r\n"
        f"      object Sub{i}: TMenuItem\r\n        Caption = 'Open {i}'\r\n      end\r\n"
        f"    end\r\n"
        f"  end\r\n")


def main():
    size, out = float(sys.argv[1]) * 1024 * 1024, sys.argv[2]
    # "icons": most of the form is binary data, icons of 57 KB; otherwise small icons among values.
    icon_sizes = (57000,) if len(sys.argv) > 3 and sys.argv[3] == "icons" else (96, 766)
    rnd = random.Random(16)
    written = 0
    with open(out, "wb") as f:
        head = "object Form1: TForm1\r\n  Caption = 'A large form'\r\n"
        f.write(head.encode("latin-1"))
        written += len(head)
        i = 0
        while written < size:
            part = component(i, rnd, icon_sizes).encode("latin-1")
            f.write(part)
            written += len(part)
            i += 1
        f.write(b"end\r\n")


if __name__ == "__main__":
    main()
