import { useDialogLife } from "../dialog/useDialogLife";
import { IconButton } from "../design/IconButton";
import { keyCaps, shortcutGroups } from "./cheatsheet";

export function ShortcutCheatsheet({ onClose }: { onClose: () => void }) {
  const { first: closeRef, overlay } = useDialogLife<HTMLButtonElement>(onClose);

  return (
    <div className="modal-overlay" ref={overlay} onClick={onClose}>
      <div
        className="modal shortcuts-modal"
        role="dialog"
        aria-modal="true"
        aria-label="Keyboard shortcuts"
        onClick={(e) => e.stopPropagation()}
      >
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
      </div>
    </div>
  );
}
