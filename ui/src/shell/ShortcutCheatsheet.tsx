import { useRef } from "react";
import { Modal } from "../dialog/Modal";
import { IconButton } from "../design/IconButton";
import { keyCaps, shortcutGroups } from "./cheatsheet";

export function ShortcutCheatsheet({ onClose }: { onClose: () => void }) {
  const closeRef = useRef<HTMLButtonElement>(null);

  return (
    <Modal className="modal shortcuts-modal" label="Keyboard shortcuts" onClose={onClose} initialFocus={closeRef}>
      <div className="modal-head">
        <h2>Keyboard shortcuts</h2>
        <IconButton icon="close" label="Close" ref={closeRef} onClick={onClose} />
      </div>
      {shortcutGroups().map((g) => (
        <div className="shortcut-group" key={g.title}>
          <h3 className="shortcut-group-title muted">{g.title}</h3>
          {g.rows.map((r) => (
            <div className="shortcut-row" key={r.keys}>
              <span className="shortcut-keys">
                {keyCaps(r.keys).map((k, i) => (
                  <kbd className="kbd" key={i}>
                    {k}
                  </kbd>
                ))}
              </span>
              <span className="shortcut-what">{r.text}</span>
            </div>
          ))}
        </div>
      ))}
    </Modal>
  );
}
