// A square button that shows only an icon. Its tooltip and its accessible
// name are one text, so the two never drift apart.
import { forwardRef, type ButtonHTMLAttributes } from "react";
import { Icon } from "./Icon";

export interface IconButtonProps
  extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "title" | "aria-label" | "children"> {
  icon: string;
  label: string;
  // The icon's size in px.
  size?: number;
  // Tints red on hover: for removing something.
  danger?: boolean;
}

export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(function IconButton(
  { icon, label, size = 16, danger = false, className, type = "button", ...rest },
  ref,
) {
  const classes = ["icon-btn", danger ? "danger" : "", className ?? ""].filter(Boolean).join(" ");
  return (
    <button ref={ref} type={type} className={classes} title={label} aria-label={label} {...rest}>
      <Icon name={icon} size={size} />
    </button>
  );
});
