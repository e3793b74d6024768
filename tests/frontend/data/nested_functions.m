function outer
    x = 1;
    function inner
        x = x + 1;
    end
    inner();
end
