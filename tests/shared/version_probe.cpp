// Does nothing; only its version stamp matters.
int main()
{
    return 0;
}
