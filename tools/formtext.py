"""What the scripts that write text form files share."""


def binary(name, data, indent):
    """A binary property in the text form layout: hex lines of 32 bytes inside braces."""
    pad = " " * indent
    lines = [data[i:i + 32].hex().upper() for i in range(0, len(data), 32)]
    body = "\r\n".join(pad + "  " + line for line in lines)
    return f"{pad}{name} = {{\r\n{body}}}\r\n"
