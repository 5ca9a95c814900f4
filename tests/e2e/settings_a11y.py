from jeepney import DBusAddress, HeaderFields, MessageType, new_method_call
from jeepney.io.blocking import open_dbus_connection

session = open_dbus_connection(bus="SESSION")
bus = session.send_and_get_reply(new_method_call(
    DBusAddress("/org/a11y/bus", bus_name="org.a11y.Bus", interface="org.a11y.Bus"), "GetAddress")).body[0]
session.close()
conn = open_dbus_connection(bus=bus)

def batch(calls):
    """Sends every (node, interface, method, signature, args) at once; the bodies of the replies, None for errors."""
    serials = {}
    for k, (node, interface, method, signature, args) in enumerate(calls):
        msg = new_method_call(DBusAddress(node[1], bus_name=node[0], interface=interface), method, signature, args)
        conn.send(msg, serial=1000 + k)
        serials[1000 + k] = k
    replies = [None] * len(calls)
    pending = len(calls)
    while pending:
        try:
            msg = conn.receive(timeout=5)
        except TimeoutError:
            break
        k = serials.pop(msg.header.fields.get(HeaderFields.reply_serial), None)
        if k is None:
            continue
        pending -= 1
        if msg.header.message_type == MessageType.method_return:
            replies[k] = msg.body
    return replies

ACC, PROPS = "org.a11y.atspi.Accessible", "org.freedesktop.DBus.Properties"

def prop(node, name):
    return (node, PROPS, "Get", "ss", (ACC, name))

peers = [n for n in conn.send_and_get_reply(new_method_call(
    DBusAddress("/org/freedesktop/DBus", bus_name="org.freedesktop.DBus", interface="org.freedesktop.DBus"),
    "ListNames")).body[0] if n.startswith(":") and n != conn.unique_name]
roots = [(n, "/org/a11y/atspi/accessible/root") for n in peers]
apps = [r for r, body in zip(roots, batch([prop(r, "Name") for r in roots])) if body and body[0][1] == "quillmere"]

# One line per element: role, name, "x y w h" on the screen (zero while hidden), the name of the
# element before it among its parent's children.
records, names, before = [], {}, {}
level = apps[-1:]
while level:
    calls = []
    for n in level:
        calls += [prop(n, "Name"), (n, ACC, "GetRoleName", "", ()),
                  (n, "org.a11y.atspi.Component", "GetExtents", "u", (0,)), prop(n, "ChildCount")]
    bodies = batch(calls)
    parents = []
    for i, node in enumerate(level):
        name, role, extents, count = bodies[4 * i:4 * i + 4]
        name = name[0][1] if name else ""
        role = role[0] if role else ""
        box = list(extents[0]) if extents else [0, 0, 0, 0]
        names[node] = name
        records.append((node, role, name, box))
        shown = box[2] > 0 and box[3] > 0
        if role in ("menu bar", "scroll bar") or name == "Quillmere Snow" or (role != "application" and not shown):
            continue
        parents.append((node, count[0][1] if count else 0))
    kids = [(p, i) for p, n in parents for i in range(n)]
    found = batch([(p, ACC, "GetChildAtIndex", "i", (i,)) for p, i in kids])
    level, previous = [], {}
    for (p, _), body in zip(kids, found):
        if not body or body[0][1].endswith("/null"):
            continue
        child = tuple(body[0])
        before[child] = previous.get(p)
        previous[p] = child
        level.append(child)
for node, role, name, box in records:
    print(f"{role}\t{name}\t{' '.join(map(str, box))}\t{names.get(before.get(node), '')}")
