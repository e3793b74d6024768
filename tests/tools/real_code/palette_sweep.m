function labels = palette_sweep(n)
% Labels n samples with the colour names of a class's constant property,
% in parallel.
labels = cell(1, n);
weights = zeros(1, n);
parfor i = 1:n
    k = mod(i - 1, numel(ColorTable.NAMES)) + 1;
    labels{i} = sprintf('%s-%d', ColorTable.NAMES{k}, i);
    weights(i) = sum(ColorTable.RGB(k, 1:3)) * i;
end
fprintf('%d labels, total weight %g\n', numel(labels), sum(weights));
end
