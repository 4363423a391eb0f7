// The business profile printed on invoices: logo, name, details, currency and payment link.
import type { ChangeEvent } from "react";
import { useStore } from "../../store/store";
import { showToast } from "../../store/toasts";
import { logoAccepted } from "./rules";

export function BusinessSection() {
  const settings = useStore((s) => s.settings);
  const set = useStore((s) => s.setSettings);

  const chooseLogo = (e: ChangeEvent<HTMLInputElement>) => {
    const input = e.target;
    const file = input.files?.[0];
    input.value = "";
    if (!file) return;
    if (!logoAccepted(file.size)) {
      showToast("error", "Choose an image under 1 MB.");
      return;
    }
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === "string") useStore.getState().setSettings({ logo: reader.result });
    };
    reader.readAsDataURL(file);
  };

  return (
    <section className="report-block">
      <h2 className="section-title">Business profile</h2>
      <p className="sub muted">Shown on the invoices you generate. Your logo and details stay on this device.</p>
      <div className="field">
        <span>Logo</span>
        <div className="logo-row">
          {settings.logo ? (
            <img className="logo-preview" src={settings.logo} alt="logo" />
          ) : (
            <div className="logo-empty muted">No logo</div>
          )}
          <label className="btn ghost logo-choose">
            Choose image
            <input type="file" accept="image/*" hidden onChange={chooseLogo} />
          </label>
          {settings.logo && (
            <button className="btn ghost" onClick={() => set({ logo: "" })}>
              Remove
            </button>
          )}
        </div>
      </div>
      <label className="field">
        <span>Business name</span>
        <input
          value={settings.businessName}
          placeholder="e.g. Northwind Studio"
          onChange={(e) => set({ businessName: e.target.value })}
        />
      </label>
      <label className="field">
        <span>Business details (address, email…)</span>
        <textarea
          rows={3}
          value={settings.businessDetails}
          placeholder={"123 Main St\nhello@example.com"}
          onChange={(e) => set({ businessDetails: e.target.value })}
        />
      </label>
      <label className="field">
        <span>Default currency symbol</span>
        <input
          className="currency-input"
          value={settings.currency}
          placeholder="$"
          onChange={(e) => set({ currency: e.target.value })}
        />
      </label>
      <label className="field">
        <span>Payment link (Stripe, PayPal)</span>
        <input
          value={settings.paymentLink}
          placeholder="https://buy.stripe.com/your-link"
          onChange={(e) => set({ paymentLink: e.target.value })}
        />
      </label>
      <p className="settings-hint muted">
        Adds a "Pay online" button to your invoices. Your own link — we don't process payments.
      </p>
    </section>
  );
}
